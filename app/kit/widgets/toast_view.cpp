#include "kit/widgets/toast_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/glass_surface.h"
#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"

namespace {

constexpr qreal kOuter = 3;    // transparent padding around the card
constexpr qreal kToastRadius = 12;

}  // namespace

ToastView::ToastView(const QString& message, Toaster::Style style, bool actionable, QWidget* parent)
    : QWidget(parent), message_(message), style_(style), actionable_(actionable) {
  setAttribute(Qt::WA_TranslucentBackground);
}

QString ToastView::iconName(Toaster::Style style) {
  switch (style) {
    case Toaster::Style::info: return QStringLiteral("info.circle.fill");
    case Toaster::Style::success: return QStringLiteral("checkmark.circle.fill");
    case Toaster::Style::error: return QStringLiteral("exclamationmark.triangle.fill");
    case Toaster::Style::danger: return QStringLiteral("exclamationmark.octagon.fill");
  }
  return {};
}

const Theme::DynamicColor& ToastView::styleColor(Toaster::Style style) {
  switch (style) {
    case Toaster::Style::info: return Theme::Colors::always;
    case Toaster::Style::success: return Theme::Colors::allow;
    case Toaster::Style::error: return Theme::Colors::cancel;
    case Toaster::Style::danger: return Theme::Colors::deny;
  }
  return Theme::Colors::always;
}

void ToastView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(kOuter, kOuter, -kOuter, -kOuter);
  const QColor tint = styleColor(style_)();
  GlassSurface surface{kToastRadius, styleColor(style_), false, 1};
  surface.paintBackground(painter, card);

  const QRectF content = card.adjusted(14, 10, -14, -10);
  const qreal iconSize = DisplayFonts::styleSize(DisplayFonts::TextStyle::title3) + 5;
  Symbols::paint(painter, iconName(style_),
                 QRectF(content.left(), content.center().y() - iconSize / 2, iconSize, iconSize), tint);
  qreal textLeft = content.left() + iconSize + 12;
  qreal textRight = content.right();
  if (actionable_) {
    const qreal arrow = DisplayFonts::styleSize(DisplayFonts::TextStyle::callout) + 3;
    Symbols::paint(painter, QStringLiteral("arrow.up.forward.app"),
                   QRectF(content.right() - arrow, content.center().y() - arrow / 2, arrow, arrow),
                   Theme::Colors::textSecondary());
    textRight -= arrow + 12;
  }
  const QFont font = DisplayFonts::serifSemibold(15);
  const qreal width = textRight - textLeft;
  const qreal textHeight = PlainTextPainter::height(message_, font, width, 2);
  PlainTextPainter::draw(painter, QRectF(textLeft, content.center().y() - textHeight / 2, width, textHeight),
                         message_, font, Theme::Colors::textPrimary(), 2);

  // The style's colour at half opacity, one point inside the shape.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Theme::withOpacity(tint, 0.5), 1));
  painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), kToastRadius - 0.5, kToastRadius - 0.5);
}

void ToastView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap) onTap();
}
