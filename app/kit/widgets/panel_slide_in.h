// The entry of a floating card: it rises into place from its own height plus 40 points below while
// fading in (ease-out), shown without taking the focus.
#pragma once

#include <QRect>
#include <functional>

class QObject;
class QPropertyAnimation;
class QWidget;

namespace PanelSlideIn {

// Starts the slide of `panel` (its `content` sized to the target at once) to `target` over `ms`;
// `finished` runs on `context` when it has arrived. Returns the move, which frees itself at the end.
QPropertyAnimation* start(QWidget* panel, QWidget* content, const QRect& target, int ms, QObject* context,
                          std::function<void()> finished);
// Where the slide starts for a target.
inline QRect startFrame(const QRect& target) {
  return {target.x(), target.y() + target.height() + 40, target.width(), target.height()};
}

}  // namespace PanelSlideIn
