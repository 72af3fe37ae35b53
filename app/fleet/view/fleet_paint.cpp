#include "fleet/view/fleet_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "fleet/fleet_texts.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "kit/text/outside_text.h"

namespace FleetPaint {

void stateMark(QPainter& painter, const QRectF& square, FleetState state) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF c = square.center();
  const QRectF dot(c.x() - 3.5, c.y() - 3.5, 7, 7);
  switch (state) {
    case FleetState::trabalhando:
      Symbols::paint(painter, QStringLiteral("ellipsis"), square.adjusted(1, 1, -1, -1), Theme::Colors::liveGreen());
      break;
    case FleetState::esperando:
      painter.setPen(QPen(Theme::withOpacity(Theme::Colors::cancel(), 0.3), 3));
      painter.setBrush(Theme::Colors::cancel());
      painter.drawEllipse(dot);
      break;
    case FleetState::repouso:
      painter.setPen(Qt::NoPen);
      painter.setBrush(Theme::withOpacity(Theme::Colors::textTertiary(), 0.45));
      painter.drawEllipse(dot);
      break;
  }
  painter.restore();
}

void bandBar(QPainter& painter, const QRectF& rect, double working, double awaiting, double idle) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath capsule;
  capsule.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  painter.setClipPath(capsule);
  const double total = working + awaiting + idle;
  if (total <= 0) {
    painter.fillRect(rect, Theme::Colors::rowFill());
  } else {
    double x = rect.left();
    const auto faixa = [&](double value, const QColor& color) {
      if (value <= 0) return;
      const double width = value / total * rect.width();
      painter.fillRect(QRectF(x, rect.top(), width, rect.height()), color);
      x += width;
    };
    faixa(working, Theme::Colors::liveGreen());
    faixa(awaiting, Theme::Colors::cancel());
    faixa(idle, Theme::withOpacity(Theme::Colors::textTertiary(), 0.45));
  }
  painter.restore();
}

void groupBar(QPainter& painter, const QRectF& row, const std::optional<QColor>& color) {
  if (!color) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(*color);
  painter.drawRoundedRect(QRectF(row.left(), row.top() + 4, 2, std::max(0.0, row.height() - 8)), 1, 1);
  painter.restore();
}

void rowBackground(QPainter& painter, const QRectF& row, bool hover, bool selected) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  if (hover || selected) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Colors::rowFill());
    painter.drawRoundedRect(row, 8, 8);
  }
  if (selected) {
    painter.setPen(QPen(Theme::Colors::accent(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(row.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
  }
  painter.restore();
}

qreal oneLine(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& color,
              Qt::Alignment align) {
  if (rect.width() <= 0) return 0;
  const QFontMetricsF metrics(font);
  const QString line = metrics.elidedText(OutsideText::oneLine(text), Qt::ElideRight, rect.width());
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  painter.setLayoutDirection(Qt::LeftToRight);
  painter.drawText(rect, int(align) | Qt::TextSingleLine, line);
  painter.restore();
  return metrics.horizontalAdvance(line);
}

qreal textWidth(const QString& text, const QFont& font) {
  return QFontMetricsF(font).horizontalAdvance(OutsideText::oneLine(text));
}

}  // namespace FleetPaint
