#include "scm/view/source_control_commit_bar.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/appearance.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"
#include "scm/pull_request/pull_request_helper.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_selection_toolbar.h"
#include "vault/env_redactor.h"
#include "worktrees/view/worktree_hook_variable_flow.h"

namespace {

QString rgbaCss(const QColor& color) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alphaF());
}

}  // namespace

SourceControlCommitBar::SourceControlCommitBar(SourceControlPanelModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
  // As tall as its width needs: its buttons wrap onto a second line in a narrow panel.
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(8, 4, 8, 4);
  stack->setSpacing(4);
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("commitMessage"));
  editor_->setFont(DisplayFonts::system(11));
  editor_->setPlaceholderText(localized(QStringLiteral("Source Control Commit Placeholder")));
  editor_->setTabChangesFocus(true);
  colourEditor();
  // The style sheet holds resolved colours: a change of appearance sets them again.
  connect(&Appearance::shared(), &Appearance::schemeChanged, this, &SourceControlCommitBar::colourEditor);
  stack->addWidget(editor_);
  toolbar_ = new SourceControlSelectionToolbar(model, this);
  stack->addWidget(toolbar_);
  // The buttons keep their labels whole: a narrow panel puts the last ones on a line of their own.
  auto* buttons = new WorktreeHookVariableFlow(nullptr, 4);
  stageAll_ = new QPushButton(localized(QStringLiteral("Source Control Stage All")), this);
  stageAll_->setObjectName(QStringLiteral("stageAll"));
  stageAll_->setAutoDefault(false);
  buttons->addWidget(stageAll_);
  commit_ = new QPushButton(localized(QStringLiteral("Source Control Commit")), this);
  commit_->setObjectName(QStringLiteral("commit"));
  commit_->setAutoDefault(false);
  buttons->addWidget(commit_);
  pullRequest_ = new QPushButton(localized(QStringLiteral("Source Control PR Create")), this);
  pullRequest_->setObjectName(QStringLiteral("pullRequest"));
  pullRequest_->setAutoDefault(false);
  buttons->addWidget(pullRequest_);
  stack->addLayout(buttons);
  // Why Commit stays disabled under a typed message.
  blocker_ = PlainLabel::create(this, DisplayFonts::system(10));
  blocker_->setObjectName(QStringLiteral("commitBlocked"));
  blocker_->setWordWrap(true);
  PlainLabel::setTextColor(blocker_, Theme::Colors::textSecondary());
  blocker_->hide();
  stack->addWidget(blocker_);
  // Why the last commit failed, whole: wrapped plain text that can be selected and copied (git's
  // reasons hold commands to run).
  failure_ = PlainLabel::create(this, DisplayFonts::system(10));
  failure_->setObjectName(QStringLiteral("commitFailure"));
  failure_->setWordWrap(true);
  failure_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  PlainLabel::setTextColor(failure_, Theme::Colors::alarm());
  stack->addWidget(failure_);

  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    model_->setCommitMessage(editor_->toPlainText());
    fitEditorHeight();
  });
  connect(model, &SourceControlPanelModel::commitMessageChanged, this, [this] {
    if (editor_->toPlainText() != model_->commitMessage()) editor_->setPlainText(model_->commitMessage());
    refreshControls();
  });
  connect(commit_, &QPushButton::clicked, this, [this] { model_->runCommit(); });
  connect(stageAll_, &QPushButton::clicked, this, [this] { model_->runStage(model_->stageablePaths()); });
  connect(pullRequest_, &QPushButton::clicked, this, [this] {
    if (onPullRequest) onPullRequest();
  });
  connect(model, &SourceControlPanelModel::busyChanged, this, &SourceControlCommitBar::refreshControls);
  connect(model, &SourceControlPanelModel::commitFailureChanged, this, &SourceControlCommitBar::showFailure);
  connect(model, &SourceControlPanelModel::sectionsChanged, this, &SourceControlCommitBar::refreshControls);
  // A refresh looks for `gh` again, changed sections or not: installed meanwhile, it is found.
  connect(model, &SourceControlPanelModel::refreshFinished, this, &SourceControlCommitBar::refreshControls);
  editor_->setPlainText(model->commitMessage());
  fitEditorHeight();
  showFailure();
  refreshControls();
}

void SourceControlCommitBar::showFailure() {
  const std::optional<QString> failure = model_->commitFailure();
  failure_->setText(failure ? EnvRedactor::redact(*failure) : QString());
  failure_->setVisible(failure.has_value());
}

void SourceControlCommitBar::colourEditor() {
  QPalette palette = editor_->palette();
  palette.setColor(QPalette::PlaceholderText, Theme::Colors::textTertiary());
  palette.setColor(QPalette::Text, Theme::Colors::textPrimary());
  editor_->setPalette(palette);
  editor_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 4px; }")
                             .arg(rgbaCss(Theme::Colors::background()), rgbaCss(Theme::Colors::textPrimary()),
                                  rgbaCss(Theme::Colors::hairline())));
}

void SourceControlCommitBar::refreshControls() {
  // A plain folder has nothing to commit nor a branch to propose.
  const bool idleWithWorktree = !model_->busy() && model_->shownWorktree() && !model_->showsPlainFolder();
  editor_->setEnabled(idleWithWorktree);
  const bool canCommit = model_->canCommit();
  commit_->setEnabled(canCommit);
  commit_->setDefault(canCommit);  // the prominent style while a commit can be made
  stageAll_->setEnabled(idleWithWorktree && !model_->stageablePaths().isEmpty());
  const std::optional<QString> blocker = model_->commitBlocker();
  blocker_->setText(blocker ? localized(*blocker) : QString());
  blocker_->setVisible(blocker.has_value());
  const bool ghFound = PullRequestHelper::ghPath().has_value();
  pullRequest_->setEnabled(idleWithWorktree && ghFound);
  pullRequest_->setToolTip(localized(ghFound ? QStringLiteral("Source Control PR Create")
                                             : QStringLiteral("Source Control PR Gh Missing")));
}

// Grows with the message from 48 to 72 points, then scrolls.
void SourceControlCommitBar::fitEditorHeight() {
  const qreal lineHeight = editor_->fontMetrics().lineSpacing();
  const int lines = std::max(1, editor_->document()->blockCount());
  const int wanted = static_cast<int>(std::ceil(lines * lineHeight)) + 18;
  editor_->setFixedHeight(std::clamp(wanted, kEditorMinHeight, kEditorMaxHeight));
}
