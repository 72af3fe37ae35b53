#include "card/view/card_name_label.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

#include "kit/text/outside_text.h"

namespace {
constexpr int kNameAddressGap = 4;
constexpr qsizetype kShortestName = 4;
}

CardNameLabel::CardNameLabel(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont CardNameLabel::nameFont() const {
  QFont font = this->font();
  font.setPointSizeF(12);
  font.setWeight(QFont::DemiBold);
  return font;
}

QFont CardNameLabel::addressFont() const {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(9);
  return font;
}

void CardNameLabel::setTexts(const QString& name, const QString& address) {
  const QString oneName = OutsideText::oneLine(name);
  const QString oneAddress = OutsideText::oneLine(address);
  if (oneName == name_ && oneAddress == address_) return;
  name_ = oneName;
  address_ = oneAddress;
  updateGeometry();
  update();
}

void CardNameLabel::setColors(const QColor& primary, const QColor& tertiary) {
  if (primary == primary_ && tertiary == tertiary_) return;
  primary_ = primary;
  tertiary_ = tertiary;
  update();
}

QSize CardNameLabel::sizeHint() const {
  const QFontMetrics names(nameFont());
  int width = names.horizontalAdvance(name_);
  if (!address_.isEmpty()) width += kNameAddressGap + QFontMetrics(addressFont()).horizontalAdvance(address_);
  return {width + 1, names.height()};
}

// Its first four characters and an ellipsis, or the whole name when shorter.
QSize CardNameLabel::minimumSizeHint() const {
  const QFontMetrics names(nameFont());
  const int head = name_.size() > kShortestName ? names.horizontalAdvance(name_.left(kShortestName) + QChar(0x2026))
                                                : names.horizontalAdvance(name_);
  return {std::max(12, head + 1), names.height()};
}

QString CardNameLabel::shownName() const {
  const QFontMetrics names(nameFont());
  return names.elidedText(name_, Qt::ElideRight, std::min(width(), names.horizontalAdvance(name_) + 1));
}

void CardNameLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics names(nameFont());
  const int nameWidth = std::min(width(), names.horizontalAdvance(name_) + 1);
  painter.setFont(nameFont());
  painter.setPen(primary_);
  painter.drawText(QRect(0, 0, nameWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, shownName());
  const int left = nameWidth + kNameAddressGap;
  if (address_.isEmpty() || left >= width()) return;
  const QFontMetrics addresses(addressFont());
  painter.setFont(addressFont());
  painter.setPen(tertiary_);
  painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   addresses.elidedText(address_, Qt::ElideRight, width() - left));
}

void CardNameLabel::mousePressEvent(QMouseEvent* event) {
  click_.press(event);
}

void CardNameLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = click_.release(event, rect());
  if (click && onClick) onClick();
}
