#include "support/kit/desktop_coordinates.h"

#include <QLocale>

#include <QGuiApplication>
#include <QScreen>

namespace DesktopCoordinates {

qreal primaryBottom() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return 0;
  const QRect g = primary->geometry();
  return g.y() + g.height();
}

QPointF toQt(const QPointF& designPoint) { return {designPoint.x(), primaryBottom() - designPoint.y()}; }

QPointF toDesign(const QPointF& qtPoint) { return {qtPoint.x(), primaryBottom() - qtPoint.y()}; }

QString anchorText(const QPointF& p) {
  const auto number = [](double v) {
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
  };
  return number(p.x()) + QLatin1Char(',') + number(p.y());
}

}  // namespace DesktopCoordinates
