// The default instance of a form: created on first use, reached through the form's type.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace lightstring {

class Form;

// Keeps the default instances so that they go before the toolkit does, newest first.
class DefaultInstances {
 public:
  static void adopt(std::unique_ptr<Form> form, std::function<void()> forget);
  // Destroys every default instance; the next use creates a new one.
  static void destroyAll();

 private:
  struct Entry {
    std::unique_ptr<Form> form;
    std::function<void()> forget;
  };
  static std::vector<Entry>& entries();
};

// The one instance of FormType, created (not loaded) on first use.
template <class FormType>
FormType& defaultInstance() {
  static FormType* instance = nullptr;
  if (!instance) {
    auto created = std::make_unique<FormType>();
    instance = created.get();
    DefaultInstances::adopt(std::move(created), [] { instance = nullptr; });
  }
  return *instance;
}

}  // namespace lightstring
