// Input steps as a user's real input, through XTest, to the options window on a real X server.
#pragma once

#include "InputDriver.h"
#include "InputStep.h"
#include "Rect.h"

namespace lightstring::e2e {

class OptionsWindowInput {
 public:
  // `client` is the options window's client area in root coordinates; `input` must outlive this.
  OptionsWindowInput(InputDriver& input, const Rect& client) : input_(input), client_(client) {}

  // Keys go to whoever has the keyboard focus; a pause sleeps. Each click is followed by a
  // short rest (see kAfterClick).
  void perform(const InputStep& step);
  void click(ClickTarget target);

  const Rect& client() const { return client_; }

 private:
  InputDriver& input_;
  Rect client_;
};

}  // namespace lightstring::e2e
