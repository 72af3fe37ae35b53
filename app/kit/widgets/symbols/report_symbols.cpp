#include "kit/widgets/symbols/report_symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace Symbols {
namespace {

QPointF reportPoint(const QRectF& r, qreal x, qreal y) { return {r.left() + r.width() * x, r.top() + r.height() * y}; }

QRectF reportBox(const QRectF& r, qreal x, qreal y, qreal w, qreal h) {
  return {r.left() + r.width() * x, r.top() + r.height() * y, r.width() * w, r.height() * h};
}

void reportStroke(QPainter& p, const QRectF& r, const QColor& c, qreal fraction = 0.08) {
  p.setPen(QPen(c, r.width() * fraction, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
}

// A page of a calendar: its frame and the ring line under the top.
void reportCalendarPage(QPainter& p, const QRectF& r, const QColor& c) {
  reportStroke(p, r, c);
  p.drawRoundedRect(reportBox(r, 0.1, 0.16, 0.64, 0.62), r.width() * 0.08, r.width() * 0.08);
  p.drawLine(reportPoint(r, 0.1, 0.34), reportPoint(r, 0.74, 0.34));
}

// A small round reportBadge at the lower right, with a mark drawn over it.
void reportBadge(QPainter& p, const QRectF& r, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(reportPoint(r, 0.76, 0.76), r.width() * 0.2, r.width() * 0.2);
}

void reportBadgeMark(QPainter& p, const QRectF& r, bool question) {
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_Clear);
  reportStroke(p, r, Qt::black, 0.06);
  if (question) {
    QPainterPath hook;
    hook.moveTo(reportPoint(r, 0.7, 0.7));
    hook.quadTo(reportPoint(r, 0.7, 0.62), reportPoint(r, 0.76, 0.62));
    hook.quadTo(reportPoint(r, 0.83, 0.62), reportPoint(r, 0.82, 0.7));
    hook.quadTo(reportPoint(r, 0.8, 0.75), reportPoint(r, 0.76, 0.77));
    p.drawPath(hook);
  } else {
    p.drawLine(reportPoint(r, 0.76, 0.64), reportPoint(r, 0.76, 0.77));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(reportPoint(r, 0.76, 0.86), r.width() * 0.03, r.width() * 0.03);
  p.restore();
}

void reportClockQuestion(QPainter& p, const QRectF& r, const QColor& c) {
  reportStroke(p, r, c);
  p.drawEllipse(reportBox(r, 0.08, 0.08, 0.7, 0.7));
  p.drawPolyline(QPolygonF({reportPoint(r, 0.43, 0.22), reportPoint(r, 0.43, 0.43), reportPoint(r, 0.58, 0.5)}));
  reportBadge(p, r, c);
  reportBadgeMark(p, r, true);
}

void reportCalendarExclamation(QPainter& p, const QRectF& r, const QColor& c) {
  reportCalendarPage(p, r, c);
  reportBadge(p, r, c);
  reportBadgeMark(p, r, false);
}

void reportCalendarTimeline(QPainter& p, const QRectF& r, const QColor& c) {
  reportCalendarPage(p, r, c);
  reportStroke(p, r, c, 0.1);
  p.drawLine(reportPoint(r, 0.22, 0.48), reportPoint(r, 0.5, 0.48));
  p.drawLine(reportPoint(r, 0.22, 0.62), reportPoint(r, 0.62, 0.62));
}

void reportArrowDownDoc(QPainter& p, const QRectF& r, const QColor& c) {
  reportStroke(p, r, c);
  p.drawPolygon(QPolygonF({reportPoint(r, 0.2, 0.08), reportPoint(r, 0.6, 0.08), reportPoint(r, 0.8, 0.28),
                           reportPoint(r, 0.8, 0.92), reportPoint(r, 0.2, 0.92)}));
  p.drawLine(reportPoint(r, 0.5, 0.34), reportPoint(r, 0.5, 0.74));
  p.drawPolyline(QPolygonF({reportPoint(r, 0.36, 0.6), reportPoint(r, 0.5, 0.74), reportPoint(r, 0.64, 0.6)}));
}

void reportHandRaised(QPainter& p, const QRectF& r, const QColor& c) {
  reportStroke(p, r, c);
  for (const qreal x : {0.3, 0.44, 0.58, 0.72})
    p.drawLine(reportPoint(r, x, x == 0.3 || x == 0.72 ? 0.28 : 0.14), reportPoint(r, x, 0.55));
  QPainterPath palm;
  palm.moveTo(reportPoint(r, 0.3, 0.55));
  palm.quadTo(reportPoint(r, 0.3, 0.92), reportPoint(r, 0.52, 0.92));
  palm.quadTo(reportPoint(r, 0.72, 0.92), reportPoint(r, 0.72, 0.55));
  p.drawPath(palm);
  p.drawLine(reportPoint(r, 0.3, 0.62), reportPoint(r, 0.16, 0.48));
}

void reportWarningTriangle(QPainter& p, const QRectF& r, const QColor& c) {
  reportStroke(p, r, c);
  p.drawPolygon(QPolygonF({reportPoint(r, 0.5, 0.1), reportPoint(r, 0.92, 0.86), reportPoint(r, 0.08, 0.86)}));
  p.drawLine(reportPoint(r, 0.5, 0.38), reportPoint(r, 0.5, 0.6));
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(reportPoint(r, 0.5, 0.73), r.width() * 0.045, r.width() * 0.045);
}

}  // namespace

const std::map<QString, CockpitSymbolDrawing>& reportSymbolDrawings() {
  static const std::map<QString, CockpitSymbolDrawing> table{
      {"clock.reportBadge.questionmark", reportClockQuestion},
      {"calendar.reportBadge.exclamationmark", reportCalendarExclamation},
      {"calendar.day.timeline.left", reportCalendarTimeline},
      {"arrow.down.doc", reportArrowDownDoc},
      {"hand.raised", reportHandRaised},
      {"exclamationmark.triangle", reportWarningTriangle},
  };
  return table;
}

}  // namespace Symbols
