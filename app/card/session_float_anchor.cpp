#include "card/session_float_anchor.h"

#include <algorithm>

#include "fleet/monitor_anchor.h"

QRectF SessionFloatAnchor::placement(const QSizeF& cardSize) const {
  const QRectF spine = spineFrame.normalized();
  const qreal w = std::min(visibleArea.width(), cardSize.width());
  const qreal h = std::min(visibleArea.height(), cardSize.height());
  qreal x = spine.left();
  qreal y = spine.top();  // the smaller y: the spine's bottom edge in bottom-left numbers
  switch (direction) {
    case OpenDirection::left: x = spine.right() - w; break;
    case OpenDirection::right: x = spine.left(); break;
    case OpenDirection::up: y = spine.top(); break;
    case OpenDirection::down: y = spine.bottom() - h; break;
  }
  switch (anchor) {
    case CrossAnchor::top: y = spine.bottom() - h; break;
    case CrossAnchor::bottom: y = spine.top(); break;
    case CrossAnchor::left: x = spine.left(); break;
    case CrossAnchor::right: x = spine.right() - w; break;
  }
  return MonitorAnchor::clamp(QRectF(x, y, w, h), visibleArea);
}
