// The tab order of a form's controls, kept as each control's tab index.
#pragma once

class QWidget;

namespace lightstring::TabOrder {

void setTabIndex(QWidget& control, int tabIndex);

// Chains the focusable controls inside window by their tab indexes and gives the first of them
// the focus, which it holds when the window is first activated.
void apply(QWidget& window);

}  // namespace lightstring::TabOrder
