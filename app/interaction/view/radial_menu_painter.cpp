#include "interaction/view/radial_menu_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "kit/widgets/symbols.h"
#include "interaction/view/radial_wedge_shape.h"

namespace {

QColor radialTint(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// Black at 0.55, radius 2, no offset: the texts' shadow. The hand's ring takes 0.5.
constexpr double kShadowRadius = 2;
const QColor kTextShadow(0, 0, 0, 140);
const QColor kRingShadow(0, 0, 0, 128);
constexpr int kSymbolSide = 20;
constexpr int kSymbolGap = 3;
// Label texts kept at most; a menu tree has a few dozen.
constexpr int kLabelCacheLimit = 256;

// A one-line text at `pixels`, shrunk to fit `width` down to 0.7 of its size, elided beyond.
struct FittedLine {
  QFont font;
  QString text;
  double height = 0;
};

FittedLine fitLine(QFont font, int pixels, const QString& text, double width) {
  font.setPixelSize(pixels);
  const int natural = QFontMetrics(font).horizontalAdvance(text);
  if (natural > width) font.setPixelSize(std::max(8, static_cast<int>(pixels * std::max(0.7, width / natural))));
  const QFontMetrics metrics(font);
  return {font, metrics.elidedText(text, Qt::ElideRight, static_cast<int>(width)), static_cast<double>(metrics.height())};
}

}  // namespace

QColor RadialMenuPainter::paletteColor(int index) {
  static const QColor palette[8] = {QColor(50, 173, 230), QColor(0, 122, 255), QColor(88, 86, 214),
                                    QColor(48, 176, 199), QColor(0, 199, 190), QColor(175, 82, 222),
                                    QColor(255, 45, 85),  QColor(255, 149, 0)};
  return palette[((index % 8) + 8) % 8];
}

QPointF RadialMenuPainter::direction(double degrees, double length) {
  const double a = degrees * std::numbers::pi / 180;
  return {length * std::cos(a), length * std::sin(a)};
}

QPointF RadialMenuPainter::dwellRingCentre(int hovered, int count) {
  return ringCentre() + direction(RadialWedgeShape::middleDeg(hovered, count), kLabelRadius + kPushOut);
}

QRectF RadialMenuPainter::mascotBox() {
  return {kCentre - kHubDiameter / 2, kCentre - kMascotRise - kMascotHeight / 2, kHubDiameter, kMascotHeight};
}

void RadialMenuPainter::paintBase(QPainter& p, int count) const {
  for (int i = 0; i < count; ++i) {
    const QPainterPath path = RadialWedgeShape::wedge(i, count).path(ringCentre());
    p.fillPath(path, QColor(0, 0, 0, 179));
    p.strokePath(path, QPen(radialTint(Qt::white, 0.16), 1));
  }
  const QRectF hub(kCentre - kHubDiameter / 2, kCentre - kHubDiameter / 2, kHubDiameter, kHubDiameter);
  p.setPen(Qt::NoPen);
  p.setBrush(radialTint(Qt::black, 0.78));
  p.drawEllipse(hub);
  p.setPen(QPen(radialTint(Qt::white, 0.18), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(hub.adjusted(0.5, 0.5, -0.5, -0.5));
}

void RadialMenuPainter::paintHighlight(QPainter& p, int count, const std::vector<double>& hover) const {
  for (int i = 0; i < count && i < static_cast<int>(hover.size()); ++i) {
    const double amount = std::clamp(hover[static_cast<std::size_t>(i)], 0.0, 1.0);
    if (amount <= 0.001) continue;
    const QColor c = paletteColor(i);
    const QPointF offset = direction(RadialWedgeShape::middleDeg(i, count), kPushOut * amount);
    const QPainterPath path = RadialWedgeShape::wedge(i, count).path(ringCentre() + offset);
    p.save();
    p.setOpacity(amount);
    p.fillPath(path, radialTint(c, 0.2));
    p.strokePath(path, QPen(radialTint(c, 0.9), 1.5));
    p.restore();
  }
}

const SoftShadow& RadialMenuPainter::labelImage(const RadialMenuItem& item, qreal ratio) {
  const bool symbol = item.systemImage && Symbols::known(*item.systemImage);
  const QString key = item.title + QChar(0) + (symbol ? *item.systemImage : QString());
  auto found = labels_.find(key);
  if (found != labels_.end() && found->ratio() == ratio) return *found;
  if (labels_.size() >= kLabelCacheLimit) labels_.clear();
  QFont bold;
  bold.setBold(true);
  const FittedLine line = fitLine(bold, 12, item.title, kLabelWidth);
  const double height = (symbol ? kSymbolSide + kSymbolGap : 0) + line.height;
  const QString symbolName = symbol ? *item.systemImage : QString();
  SoftShadow image(QSizeF(kLabelWidth, height), ratio, kShadowRadius, kTextShadow, [&](QPainter& p) {
    double top = 0;
    if (symbol) {
      Symbols::paint(p, symbolName, QRectF(kLabelWidth / 2 - kSymbolSide / 2.0, 0, kSymbolSide, kSymbolSide), Qt::white);
      top = kSymbolSide + kSymbolGap;
    }
    p.setFont(line.font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, top, kLabelWidth, line.height), Qt::AlignCenter | Qt::TextSingleLine, line.text);
  });
  return *labels_.insert(key, std::move(image));
}

void RadialMenuPainter::paintLabels(QPainter& p, const RadialMenuItems& items, const std::vector<double>& hover,
                                    qreal ratio) {
  const int count = static_cast<int>(items.size());
  for (int i = 0; i < count; ++i) {
    const SoftShadow& label = labelImage(*items[static_cast<std::size_t>(i)], ratio);
    const double amount = i < static_cast<int>(hover.size()) ? hover[static_cast<std::size_t>(i)] : 0;
    const double m = RadialWedgeShape::middleDeg(i, count);
    const QPointF centre = ringCentre() + direction(m, kLabelRadius + kPushOut * amount);
    label.paint(p, QPointF(centre.x() - kLabelWidth / 2, centre.y() - label.size().height() / 2));
  }
}

void RadialMenuPainter::setHubText(const QString& title, const QString& hint, qreal ratio) {
  const QString key = title + QChar(0) + hint;
  if (key != hubKey_ || hub_.ratio() != ratio) {
    hubKey_ = key;
    QFont bold;
    bold.setBold(true);
    const FittedLine titleLine = fitLine(bold, 14, title, kHubTextWidth);
    const FittedLine hintLine = fitLine(QFont(), 10, hint, kHubTextWidth);
    const double height = titleLine.height + 2 + hintLine.height;
    hub_ = SoftShadow(QSizeF(kHubTextWidth, height), ratio, kShadowRadius, kTextShadow, [&](QPainter& inner) {
      inner.setPen(Qt::white);
      inner.setFont(titleLine.font);
      inner.drawText(QRectF(0, 0, kHubTextWidth, titleLine.height), Qt::AlignCenter | Qt::TextSingleLine, titleLine.text);
      inner.setOpacity(0.7);
      inner.setFont(hintLine.font);
      inner.drawText(QRectF(0, titleLine.height + 2, kHubTextWidth, hintLine.height), Qt::AlignCenter | Qt::TextSingleLine,
                     hintLine.text);
    });
  }
}

void RadialMenuPainter::paintHubText(QPainter& p) const {
  hub_.paint(p, QPointF(kCentre - kHubTextWidth / 2, kCentre + kHubTextDrop - hub_.size().height() / 2));
}

void RadialMenuPainter::paintDwellRing(QPainter& p, int hovered, int count, double progress) const {
  const QPointF centre = dwellRingCentre(hovered, count);
  const QRectF box(centre.x() - kDwellRingSide / 2 + 2, centre.y() - kDwellRingSide / 2 + 2, kDwellRingSide - 4,
                   kDwellRingSide - 4);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(radialTint(Qt::white, 0.22), 3));
  p.drawEllipse(box);
  progress = std::clamp(progress, 0.0, 1.0);
  if (progress <= 0) return;
  p.setPen(QPen(QColor(52, 199, 89), 4, Qt::SolidLine, Qt::RoundCap));
  // From the top, clockwise.
  p.drawArc(box, 90 * 16, -static_cast<int>(std::lround(progress * 360 * 16)));
}

void RadialMenuPainter::paintGestureRing(QPainter& p, QPointF at, bool outside, qreal ratio) {
  SoftShadow& ring = gestureRings_[outside ? 1 : 0];
  if (ring.ratio() != ratio) {
    const QColor stroke = outside ? QColor(255, 149, 0) : radialTint(Qt::white, 0.92);
    ring = SoftShadow(QSizeF(kGestureRingSide, kGestureRingSide), ratio, kShadowRadius, kRingShadow, [&](QPainter& inner) {
      const QRectF box(1.5, 1.5, kGestureRingSide - 3, kGestureRingSide - 3);
      inner.setPen(Qt::NoPen);
      inner.setBrush(radialTint(Qt::white, 0.06));
      inner.drawEllipse(box);
      inner.setBrush(Qt::NoBrush);
      inner.setPen(QPen(stroke, 3));
      inner.drawEllipse(box);
    });
  }
  ring.paint(p, at - QPointF(kGestureRingSide / 2, kGestureRingSide / 2));
}
