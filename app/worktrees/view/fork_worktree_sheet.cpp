#include "worktrees/view/fork_worktree_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/sheet_layout.h"
#include "worktrees/view/worktree_naming.h"
#include "worktrees/view/worktree_sheet_parts.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/keyboard/field_selection.h"

ForkWorktreeSheet::ForkWorktreeSheet(const QString& sessionName, const GitRepo& repo, const QString& baseBranch,
                                     QWidget* parent)
    : QDialog(parent), repo_(repo), baseBranch_(baseBranch) {
  setObjectName(QStringLiteral("forkWorktreeSheet"));
  setWindowTitle(localized(QStringLiteral("Fork Worktree Title")));
  QVBoxLayout* column = SheetLayout::column(this, kWidth);

  auto* header = new QVBoxLayout();
  header->setSpacing(2);
  QLabel* title = PlainLabel::create(this, DisplayFonts::system(13, QFont::DemiBold));
  title->setText(localized(QStringLiteral("Fork Worktree Title")));
  PlainLabel::setTextColor(title, Theme::Colors::textPrimary());
  header->addWidget(title);
  subtitle_ = WorktreeSheetParts::label(this, DisplayFonts::system(11), Theme::Colors::textSecondary(),
                                        localizedFormat(QStringLiteral("Fork Worktree Subtitle"), {sessionName, baseBranch}));
  header->addWidget(subtitle_);
  column->addLayout(header);

  auto* nameRow = new QHBoxLayout();
  nameRow->setSpacing(8);
  QLabel* label = WorktreeSheetParts::label(this, DisplayFonts::system(11), Theme::Colors::textSecondary(),
                                            localized(QStringLiteral("Fork Worktree Name")));
  label->setWordWrap(false);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("forkWorktreeName"));
  name_->setFont(DisplayFonts::system(12));
  nameRow->addWidget(label);
  nameRow->addWidget(name_, 1);
  column->addLayout(nameRow);

  message_ = WorktreeSheetParts::label(this, DisplayFonts::system(10.5), Theme::Colors::textTertiary());
  column->addWidget(message_);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancel_ = WorktreeSheetParts::cancelButton(this);
  fork_ = WorktreeSheetParts::button(this, QStringLiteral("Fork Worktree Action"));
  buttons->addWidget(cancel_);
  buttons->addWidget(fork_);
  column->addLayout(buttons);

  connect(name_, &QLineEdit::textChanged, this, &ForkWorktreeSheet::refresh);
  connect(name_, &QLineEdit::returnPressed, this, &ForkWorktreeSheet::fork);
  connect(fork_, &QPushButton::clicked, this, &ForkWorktreeSheet::fork);
  connect(cancel_, &QAbstractButton::clicked, this, &ForkWorktreeSheet::reject);
  refresh();
}

QString ForkWorktreeSheet::trimmedName() const { return WorktreeNaming::trimmed(name_->text()); }

std::optional<QString> ForkWorktreeSheet::problema() const {
  return WorktreeNaming::nameProblem(trimmedName(), repo_.branches);
}

QString ForkWorktreeSheet::messageText() const {
  if (const std::optional<QString> problem = problema()) return *problem;
  return localizedFormat(QStringLiteral("Fork Worktree Destination"),
                         {WorktreeNaming::shownDestination(repo_.mainRoot, trimmedName())});
}

void ForkWorktreeSheet::refresh() {
  const bool problem = problema().has_value();
  message_->setText(messageText());
  PlainLabel::setTextColor(message_, problem ? Theme::Colors::deny() : Theme::Colors::textTertiary());
  fork_->setEnabled(!problem);
}

void ForkWorktreeSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (prefilled_) return;
  prefilled_ = true;
  if (name_->text().isEmpty()) name_->setText(WorktreeNaming::proposedForkName(baseBranch_, repo_.branches));
  QTimer::singleShot(0, name_, [this] {
    name_->setFocus(Qt::OtherFocusReason);
    FieldSelection::selectWhole(*name_);
  });
}

void ForkWorktreeSheet::fork() {
  if (problema()) return;
  if (onFork) onFork(trimmedName());
}

void ForkWorktreeSheet::reject() {
  if (onCancel) onCancel();
}
