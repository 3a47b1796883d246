// The tab order of a form's controls.
#include "TabOrder.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace lightstring::TabOrder {
namespace {
// The index travels on the control itself as a dynamic property, so setTabIndex must have run on a
// control before apply can order it.
constexpr const char* kTabIndexProperty = "lightstringTabIndex";
}

void setTabIndex(QWidget& control, int tabIndex) {
  control.setProperty(kTabIndexProperty, tabIndex);
}

void apply(QWidget& window) {
  std::vector<std::pair<int, QWidget*>> stops;
  for (QWidget* child : window.findChildren<QWidget*>()) {
    const QVariant index = child->property(kTabIndexProperty);
    // Without the validity test, a control never given an index would read as 0.
    if (index.isValid() && child->focusPolicy() & Qt::TabFocus) {
      stops.emplace_back(index.toInt(), child);
    }
  }
  if (stops.empty()) return;
  // Equal indexes keep the order findChildren gave.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Pairs are linked front to back: indexes 5, 2, 9 link 2 to 5, then 5 to 9.
  for (std::size_t i = 1; i < stops.size(); ++i) {
    QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
  }
  stops.front().second->setFocus(Qt::OtherFocusReason);
}

}  // namespace lightstring::TabOrder
