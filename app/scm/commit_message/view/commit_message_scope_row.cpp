#include "scm/commit_message/view/commit_message_scope_row.h"

#include <QFontMetrics>
#include <QPainter>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

namespace {

constexpr int kScopeRowPadding = 8;

}  // namespace

CommitMessageScopeRow::CommitMessageScopeRow(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
  setFont(DisplayFonts::system(11));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CommitMessageScopeRow::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  update();
}

QSize CommitMessageScopeRow::sizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(title_) + 3 * kScopeRowPadding + 10, metrics.height() + 2 * kScopeRowPadding};
}

void CommitMessageScopeRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (selected_) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(Theme::Colors::rowFill(), 0.6));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
  }
  const QRect inner = rect().adjusted(kScopeRowPadding, kScopeRowPadding, -kScopeRowPadding, -kScopeRowPadding);
  painter.setPen(Theme::Colors::textPrimary());
  painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, title_);
  if (selected_)
    Symbols::paint(painter, QStringLiteral("checkmark"), QRectF(inner.right() - 10, inner.center().y() - 4.5, 10, 10),
                   Theme::Colors::textPrimary());
}

void CommitMessageScopeRow::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void CommitMessageScopeRow::mouseReleaseEvent(QMouseEvent* event) {
  if (click_.release(event, rect()) && onClick) onClick();
}
