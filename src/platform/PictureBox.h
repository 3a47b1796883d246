// A picture box: holds a picture and can hold other controls.
#pragma once

#include <memory>
#include <string>

#include "ControlParent.h"
#include "Design.h"
#include "Picture.h"

namespace lightstring {

struct PictureBoxDesign {
  Rect rect;              // the outer frame, in the parent's client coordinates
  Picture picture;        // shown at the top-left of its inside
  bool autoSize = false;  // the box takes the size of its picture
  bool sunkenBorder = false;
  int tabIndex = 0;
  std::string accessibleName;  // what assistive technology calls the box
};

class PictureBox : public ControlParent {
 public:
  PictureBox(ControlParent& parent, PictureBoxDesign design);
  ~PictureBox() override;
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  // Assigning shares the picture's pixels.
  void setPicture(const Picture& picture);
  const Picture& picture() const { return picture_; }

  // The box's outer frame, as it stands.
  Rect rect() const;

  Form& form() override { return form_; }
  NativeContainer& nativeContainer() override;

 private:
  struct Native;
  Form& form_;
  Picture picture_;
  std::unique_ptr<Native> native_;
};

}  // namespace lightstring
