#include "worktrees/view/worktree_hook_approval_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/widgets/plain_label.h"
#include "kit/widgets/sheet_layout.h"
#include "worktrees/view/worktree_sheet_parts.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"

WorktreeHookApprovalDialog::WorktreeHookApprovalDialog(const WorktreeHookPlan& plan, QWidget* parent) : QDialog(parent) {
  const QString repoName = Paths::lastPathComponent(plan.mainRoot);
  const QString heading = localizedFormat(QStringLiteral("Worktree Hooks Approve Title"), {repoName});
  setWindowTitle(heading);
  QVBoxLayout* column = SheetLayout::column(this, 520);

  QLabel* title = PlainLabel::create(this, DisplayFonts::system(13, QFont::DemiBold));
  title->setText(heading);
  PlainLabel::setTextColor(title, Theme::Colors::textPrimary());
  column->addWidget(title);

  QLabel* body = PlainLabel::create(this, DisplayFonts::system(11));
  body->setWordWrap(true);
  body->setText(localized(plan.kind == WorktreeHookKind::setup ? QStringLiteral("Worktree Hooks Approve Setup Body")
                                                               : QStringLiteral("Worktree Hooks Approve Archive Body")));
  PlainLabel::setTextColor(body, Theme::Colors::textSecondary());
  column->addWidget(body);

  script_ = new QPlainTextEdit(this);
  script_->setObjectName(QStringLiteral("worktreeHookApprovalScript"));
  script_->setReadOnly(true);
  script_->setFont(DisplayFonts::monospaced(11));
  script_->setPlainText(plan.shared);
  script_->setMinimumHeight(140);
  column->addWidget(script_);

  if (!plan.coveredFiles.isEmpty()) {
    QLabel* files = PlainLabel::create(this, DisplayFonts::system(11));
    files->setObjectName(QStringLiteral("worktreeHookApprovalFiles"));
    files->setWordWrap(true);
    files->setText(localizedFormat(QStringLiteral("Worktree Hooks Approve Files"), {plan.coveredFiles.join(QStringLiteral(", "))}));
    PlainLabel::setTextColor(files, Theme::Colors::textSecondary());
    column->addWidget(files);
  }

  auto* buttons = new QHBoxLayout();
  cancel_ = WorktreeSheetParts::cancelButton(this);
  skip_ = WorktreeSheetParts::button(this, QStringLiteral("Worktree Hooks Approve Skip"));
  run_ = WorktreeSheetParts::button(this, QStringLiteral("Worktree Hooks Approve Run"));
  buttons->addWidget(cancel_);
  buttons->addStretch(1);
  buttons->addWidget(skip_);
  buttons->addWidget(run_);
  column->addLayout(buttons);

  connect(run_, &QPushButton::clicked, this, [this] { answer(WorktreeHookApproval::run); });
  connect(skip_, &QPushButton::clicked, this, [this] { answer(WorktreeHookApproval::skip); });
  connect(cancel_, &QAbstractButton::clicked, this, [this] { answer(WorktreeHookApproval::cancel); });
}

void WorktreeHookApprovalDialog::reject() { answer(WorktreeHookApproval::cancel); }

void WorktreeHookApprovalDialog::answer(WorktreeHookApproval choice) {
  if (answered_) return;
  answered_ = true;
  QDialog::done(choice == WorktreeHookApproval::cancel ? QDialog::Rejected : QDialog::Accepted);
  if (onAnswer) onAnswer(choice);
}

WorktreeHookApprover WorktreeHookApprovalDialog::over(QWidget* window) {
  QPointer<QWidget> guard(window);
  return [guard](const WorktreeHookPlan& plan, std::function<void(WorktreeHookApproval)> answer) {
    auto* dialog = new WorktreeHookApprovalDialog(plan, guard.data());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->onAnswer = std::move(answer);
    dialog->open();
  };
}
