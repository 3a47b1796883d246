// The registry of default instances.
#include "DefaultInstance.h"

#include "Form.h"

namespace lightstring {

// Holds the default instances in a function-local static list that destroyAll empties from the
// back.
std::vector<DefaultInstances::Entry>& DefaultInstances::entries() {
  static std::vector<Entry> all;
  return all;
}

void DefaultInstances::adopt(std::unique_ptr<Form> form, std::function<void()> forget) {
  entries().push_back({std::move(form), std::move(forget)});
}

void DefaultInstances::destroyAll() {
  auto& all = entries();
  while (!all.empty()) {
    Entry last = std::move(all.back());
    all.pop_back();
    // Forgetting comes first, so defaultInstance cannot return a form being destroyed.
    last.forget();
    last.form.reset();
  }
}

}  // namespace lightstring
