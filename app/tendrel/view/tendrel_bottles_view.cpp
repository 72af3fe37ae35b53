#include "tendrel/view/tendrel_bottles_view.h"

#include <QFontDatabase>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_tooltip.h"
#include "tendrel/bottles/perimeter_progress.h"
#include "tendrel/bottles/tendrel_bottles.h"

namespace {

const QString kEmojiFamily = QStringLiteral("Noto Color Emoji");
const QString kFeedingBottle = QString::fromUcs4(U"\U0001F37C");

// A small feeding bottle: a teat, a collar and a rounded body with a milk line.
void drawOwnBottle(QPainter& painter, double side) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double w = side * 0.5, x = (side - w) / 2;
  painter.setBrush(QColor(232, 170, 120));
  painter.drawEllipse(QRectF(side * 0.42, side * 0.04, side * 0.16, side * 0.2));
  painter.setBrush(QColor(120, 170, 230));
  painter.drawRoundedRect(QRectF(x - side * 0.03, side * 0.2, w + side * 0.06, side * 0.12), 1.5, 1.5);
  painter.setBrush(QColor(250, 250, 250));
  painter.setPen(QPen(QColor(150, 150, 160), std::max(1.0, side * 0.06)));
  painter.drawRoundedRect(QRectF(x, side * 0.32, w, side * 0.62), side * 0.12, side * 0.12);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 246, 220));
  painter.drawRoundedRect(QRectF(x + 1, side * 0.55, w - 2, side * 0.37), side * 0.1, side * 0.1);
}

QImage drawMark(int side, qreal dpr, bool useEmoji) {
  QImage image(QSize(side, side) * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  if (useEmoji) {
    QFont font(kEmojiFamily);
    font.setPixelSize(int(std::lround(side * 0.82)));
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, kFeedingBottle);
  } else {
    drawOwnBottle(painter, side);
  }
  return image;
}

// Grey by luminance, each pixel's alpha kept, then at 35 % opacity.
QImage faded(const QImage& source) {
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      const int grey = qGray(p);
      line[x] = qRgba(grey, grey, grey, int(std::lround(qAlpha(p) * 0.35)));
    }
  }
  image.setDevicePixelRatio(source.devicePixelRatio());
  return image;
}

}  // namespace

TendrelBottlesView::TendrelBottlesView(double size, QWidget* parent)
    : QWidget(parent), side_(int(std::lround(size * 4.0 / 3.0))) {
  setObjectName(QStringLiteral("tendrelBottles"));
  const int gap = int(std::lround(0.1 * side_));
  setFixedSize(3 * side_ + 2 * gap + 2 * kPadX, side_ + 2 * kPadY);
  setToolTip(PlainTooltip::of(localized(QStringLiteral("Bottles Help"))));
  applyArmed();
}

bool TendrelBottlesView::hasEmojiFont() {
  static const bool has = QFontDatabase::families().contains(kEmojiFamily);
  return has;
}

QImage TendrelBottlesView::mark(int side, qreal dpr, bool spent, bool useEmojiFont) {
  static QHash<QString, QImage> cache;
  const bool emoji = useEmojiFont && hasEmojiFont();
  const QString key = QStringLiteral("%1|%2|%3|%4").arg(side).arg(dpr).arg(spent).arg(emoji);
  auto found = cache.constFind(key);
  if (found != cache.cend()) return *found;
  QImage image = drawMark(side, dpr, emoji);
  if (spent) image = faded(image);
  cache.insert(key, image);
  return image;
}

void TendrelBottlesView::setInputs(const Inputs& inputs, const QDateTime& now) {
  const bool repaint = inputs.used != inputs_.used || inputs.expired != inputs_.expired;
  inputs_ = inputs;
  applyArmed();
  if (repaint) update();
  tick(now);
}

void TendrelBottlesView::applyArmed() {
  setCursor(armed() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TendrelBottlesView::tick(const QDateTime& now) {
  const double next = TendrelBottles::fraction(inputs_.armedAt, inputs_.ttl, inputs_.invalidatedBy, now);
  if (next == fraction_) return;
  fraction_ = next;
  update();
}

// The frame, its track and the marks change only with the marks, the size or the appearance: they
// are drawn once into a pixmap, and a tick strokes only the alarm outline over it.
const QPixmap& TendrelBottlesView::background() {
  const std::array<bool, TendrelBottles::kMarks> spent = TendrelBottles::spent(inputs_.used, inputs_.expired);
  const QString key = QStringLiteral("%1|%2|%3|%4%5%6|%7|%8")
                          .arg(width())
                          .arg(height())
                          .arg(devicePixelRatioF())
                          .arg(spent[0])
                          .arg(spent[1])
                          .arg(spent[2])
                          .arg(Theme::Colors::elevated().rgba())
                          .arg(Theme::Colors::hairline().rgba());
  if (key == backgroundKey_ && !background_.isNull()) return background_;
  backgroundKey_ = key;
  background_ = QPixmap(size() * devicePixelRatioF());
  background_.setDevicePixelRatio(devicePixelRatioF());
  background_.fill(Qt::transparent);
  QPainter painter(&background_);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::Colors::elevated());
  const double r = PerimeterProgress::effectiveRadius(frame, kCornerRadius);
  painter.drawRoundedRect(frame, r, r);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Theme::Colors::hairline(), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPath(PerimeterProgress::perimeter(frame, kCornerRadius - 1));
  const double gap = 0.1 * side_;
  double x = (width() - (3 * side_ + 2 * gap)) / 2;
  for (bool one : spent) {
    painter.drawImage(QPointF(x, kPadY), mark(side_, devicePixelRatioF(), one));
    x += side_ + gap;
  }
  return background_;
}

void TendrelBottlesView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, background());
  if (fraction_ <= 0) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Theme::Colors::alarm(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(PerimeterProgress::path(QRectF(rect()).adjusted(1, 1, -1, -1), kCornerRadius - 1, fraction_));
}

void TendrelBottlesView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TendrelBottlesView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (armed() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onExplain)
    onExplain();
}
