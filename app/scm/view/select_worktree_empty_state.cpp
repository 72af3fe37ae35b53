#include "scm/view/select_worktree_empty_state.h"

#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"

namespace {

QLabel* emptyStateLabel(QWidget* parent, const QString& text, qreal size) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(size));
  label->setText(text);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Theme::Colors::textTertiary());
  label->setPalette(palette);
  return label;
}

}  // namespace

SelectWorktreeEmptyState::SelectWorktreeEmptyState(const QString& title, const std::optional<QString>& detail,
                                                   QWidget* parent)
    : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 12, 12, 12);
  column->setSpacing(6);
  column->addStretch(1);
  title_ = emptyStateLabel(this, title, 12);
  column->addWidget(title_);
  if (detail) {
    detail_ = emptyStateLabel(this, *detail, 10);
    column->addWidget(detail_);
  }
  column->addStretch(1);
}

QString SelectWorktreeEmptyState::title() const { return title_->text(); }

std::optional<QString> SelectWorktreeEmptyState::detail() const {
  if (!detail_) return std::nullopt;
  return detail_->text();
}
