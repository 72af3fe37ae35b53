#include "settings/view/settings_style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

#include "kit/display_fonts.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "settings/view/settings_symbols.h"

namespace SettingsStyle {

QLabel* label(const QString& text, const QFont& font, Theme::DynamicColor color, QWidget* parent) {
  QLabel* label = PlainLabel::create(parent, font);
  label->setText(text);
  PlainLabel::setTextColor(label, color());
  return label;
}

QLabel* sectionTitle(const QString& text, QWidget* parent, qreal size) {
  return label(text, DisplayFonts::serifSemibold(size), Theme::Colors::textPrimary, parent);
}

QLabel* caption(const QString& text, QWidget* parent) {
  QLabel* caption = label(text, DisplayFonts::system(12), Theme::Colors::textSecondary, parent);
  caption->setWordWrap(true);
  return caption;
}

QFrame* divider(QWidget* parent) { return HairlineDivider::make(parent); }

void tintProminent(QPushButton* button) {
  QPalette palette = button->palette();
  palette.setColor(QPalette::Button, Theme::Colors::accent());
  palette.setColor(QPalette::ButtonText, Theme::Colors::onTint());
  button->setPalette(palette);
}

}  // namespace SettingsStyle

SettingsCard::SettingsCard(QWidget* parent) : QFrame(parent) {}

void SettingsCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  painter.fillPath(path, Theme::Colors::surface());
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.drawPath(path);
}

SettingsSymbol::SettingsSymbol(const QString& symbol, qreal size, Theme::DynamicColor color, QWidget* parent)
    : QWidget(parent), symbol_(symbol), size_(size), color_(color) {
  setFixedSize(sizeHint());
}

void SettingsSymbol::setSymbol(const QString& symbol, Theme::DynamicColor color) {
  if (symbol == symbol_ && color == color_) return;
  symbol_ = symbol;
  color_ = color;
  update();
}

QSize SettingsSymbol::sizeHint() const {
  const int side = static_cast<int>(std::ceil(size_)) + 2;
  return {side, side};
}

void SettingsSymbol::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  SettingsSymbols::paint(painter, symbol_, QRectF(rect()).adjusted(1, 1, -1, -1), color_());
}
