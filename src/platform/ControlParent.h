// What controls are placed in: a form, or a picture box used as a container.
#pragma once

namespace lightstring {

class Form;
struct NativeContainer;  // the platform's widget that holds child controls

class ControlParent {
 public:
  virtual ~ControlParent() = default;
  virtual Form& form() = 0;
  virtual NativeContainer& nativeContainer() = 0;
};

}  // namespace lightstring
