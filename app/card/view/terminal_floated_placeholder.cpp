#include "card/view/terminal_floated_placeholder.h"

#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

TerminalFloatedPlaceholder::TerminalFloatedPlaceholder(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TerminalFloatedPlaceholder::setDecoration(const TerminalView::Decoration& decoration) {
  if (decoration == decoration_) return;
  decoration_ = decoration;
  update();
}

void TerminalFloatedPlaceholder::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Theme::Colors::background());
  const QColor tertiary = Theme::Colors::textTertiary();
  QFont font = this->font();
  font.setPointSizeF(11);
  const int textHeight = QFontMetrics(font).height() * 2;
  const qreal top = (height() - (18 + 8 + textHeight)) / 2.0;
  Symbols::paint(painter, QStringLiteral("rectangle.portrait.on.rectangle.portrait"),
                 QRectF((width() - 18) / 2.0, top, 18, 18), tertiary);
  painter.setFont(font);
  painter.setPen(tertiary);
  painter.drawText(QRectF(8, top + 26, width() - 16, textHeight), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                   localized(QStringLiteral("Session Float Terminal Placeholder")));
  TerminalView::paintDecoration(painter, rect(), decoration_);
}
