#include "kit/widgets/elided_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(QWidget* parent, int minimumCharacters)
    : QLabel(parent), minimumCharacters_(minimumCharacters) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int ElidedLabel::wholeWidth() const {
  const QMargins margins = contentsMargins();
  return fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 1;
}

QString ElidedLabel::shownText(int width) const {
  const QMargins margins = contentsMargins();
  return fontMetrics().elidedText(text(), Qt::ElideRight, width - margins.left() - margins.right());
}

QString ElidedLabel::shownText() const { return shownText(width()); }

QSize ElidedLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {wholeWidth(), fontMetrics().height() + margins.top() + margins.bottom()};
}

// The first characters and an ellipsis, or the whole text when it is shorter.
QSize ElidedLabel::minimumSizeHint() const {
  const QMargins margins = contentsMargins();
  const QFontMetrics metrics = fontMetrics();
  const QString head = text().left(minimumCharacters_);
  const int shortest = head.size() < text().size() ? metrics.horizontalAdvance(head + QChar(0x2026))
                                                  : metrics.horizontalAdvance(head);
  const int width = std::min(wholeWidth(), shortest + margins.left() + margins.right() + 1);
  return {width, metrics.height() + margins.top() + margins.bottom()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  painter.setFont(font());
  painter.drawText(area, int(alignment()) | Qt::TextSingleLine, shownText());
}
