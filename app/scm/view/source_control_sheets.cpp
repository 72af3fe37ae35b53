#include "scm/view/source_control_sheets.h"

#include <QPushButton>

#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "kit/widgets/confirmation_sheet.h"
#include "scm/diff/view/agent_edit_diff_viewer_view.h"
#include "scm/diff/view/agent_session_edits_viewer_view.h"
#include "scm/diff/view/combined_diff_viewer_view.h"
#include "scm/diff/view/diff_viewer_presenter.h"
#include "scm/diff/view/diff_viewer_view.h"
#include "scm/diff/view/three_way_diff_viewer_view.h"
#include "scm/pull_request/view/pull_request_sheet.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_event_log.h"

SourceControlSheets::SourceControlSheets(SourceControlPanelModel* model, QWidget* host)
    : QObject(host), model_(model), host_(host) {
  connect(model, &SourceControlPanelModel::targetsChanged, this, &SourceControlSheets::followTargets);
  connect(model, &SourceControlPanelModel::pendingChanged, this, &SourceControlSheets::followPending);
}

void SourceControlSheets::followTargets() {
  if (const auto& t = model_->diffTarget(); t && t->id != shownTarget_) {
    shownTarget_ = t->id;
    DiffViewerView* sheet = DiffViewerPresenter::present(host_, t->path, t->staged, t->worktreePath);
    return showTargetSheet(sheet, t->id);
  }
  if (const auto& t = model_->threeWayTarget(); t && t->id != shownTarget_) {
    shownTarget_ = t->id;
    auto* sheet = new ThreeWayDiffViewerView(t->path, t->worktreePath, host_->window());
    DiffSheet::present(sheet);
    return showTargetSheet(sheet, t->id);
  }
  if (const auto& t = model_->agentDiffTarget(); t && t->id != shownTarget_) {
    shownTarget_ = t->id;
    auto* sheet = new AgentEditDiffViewerView(t->path, t->worktreePath, t->sessionId, t->sessionName,
                                              model_->recentWork(), host_->window());
    DiffSheet::present(sheet);
    return showTargetSheet(sheet, t->id);
  }
}

// One target sheet at a time: a newer target replaces the one shown.
void SourceControlSheets::showTargetSheet(QDialog* sheet, const QUuid& id) {
  if (targetSheet_ && targetSheet_ != sheet) targetSheet_->close();
  targetSheet_ = sheet;
  logSheet(sheet);
  QPointer<SourceControlPanelModel> model(model_);
  connect(sheet, &QDialog::finished, this, [model, id] {
    if (model) model->dismissTarget(id);
  });
}

void SourceControlSheets::showRequestedSheet(QDialog* sheet) {
  if (requestedSheet_) requestedSheet_->close();
  requestedSheet_ = sheet;
  logSheet(sheet);
  sheet->setWindowModality(Qt::WindowModal);
  sheet->open();
}

void SourceControlSheets::openCombinedDiff() {
  const auto worktree = model_->shownWorktree();
  if (!worktree) return;
  showRequestedSheet(new CombinedDiffViewerView(*worktree, host_->window()));
}

void SourceControlSheets::openSessionAgentEdits() {
  const auto worktree = model_->shownWorktree();
  const auto context = model_->focusedAgentContext();
  if (!worktree || !context) return;
  showRequestedSheet(new AgentSessionEditsViewerView(*worktree, context->sessionId, context->sessionName,
                                                     model_->recentWork(), host_->window()));
}

void SourceControlSheets::openPullRequest() {
  const auto worktree = model_->shownWorktree();
  if (!worktree) return;
  QPointer<SourceControlPanelModel> model(model_);
  auto toast = [model](const QString& text, Toaster::Style style) {
    if (model) model->toast(text, style);
  };
  showRequestedSheet(new PullRequestSheet(*worktree, model_->commitMessage(), model_, toast, host_->window()));
}

// Each load of a sheet and its closing go to the debug log, for the desktop tests.
void SourceControlSheets::logSheet(QDialog* sheet) {
  if (auto* diff = qobject_cast<DiffSheet*>(sheet)) {
    connect(diff, &DiffSheet::loaded, this, [diff] { SourceControlEventLog::sheet(*diff); });
    // The preview over the worktree diff is a sheet of its own.
    if (auto* combined = qobject_cast<CombinedDiffViewerView*>(diff))
      connect(combined, &CombinedDiffViewerView::previewOpened, this, &SourceControlSheets::logSheet);
  }
  if (auto* pr = qobject_cast<PullRequestSheet*>(sheet))
    connect(pr, &PullRequestSheet::lookedUp, this, [pr] { SourceControlEventLog::pullRequestSheet(*pr); });
  connect(sheet, &QDialog::finished, this, [sheet] { SourceControlEventLog::sheetClosed(*sheet); });
}

// Filled in one pass, so that a "%2" in a file's name stays as written.
QString SourceControlSheets::discardConfirmMessage(const QStringList& paths, const QString& worktreePath) {
  const QString worktree = SourceControlPanelModel::worktreeName(worktreePath);
  return paths.size() == 1
             ? localized(QStringLiteral("Source Control Discard Confirm Message")).arg(NativeName::display(paths.first()), worktree)
             : localized(QStringLiteral("Source Control Discard Confirm Batch")).arg(QString::number(paths.size()), worktree);
}

QString SourceControlSheets::unstageConfirmMessage(const QStringList& paths, const QString& worktreePath) {
  const QString worktree = SourceControlPanelModel::worktreeName(worktreePath);
  return paths.size() == 1
             ? localized(QStringLiteral("Source Control Unstage Confirm Message")).arg(NativeName::display(paths.first()), worktree)
             : localized(QStringLiteral("Source Control Unstage Confirm Batch")).arg(QString::number(paths.size()), worktree);
}

void SourceControlSheets::followPending() {
  const auto& discard = model_->pendingDiscardPaths();
  const auto& unstage = model_->pendingUnstagePaths();
  if (!discard && discardBox_) discardBox_->close();
  if (!unstage && unstageBox_) unstageBox_->close();
  if (discard && !discardBox_) discardBox_ = confirmation(true, *discard);
  if (unstage && !unstageBox_) unstageBox_ = confirmation(false, *unstage);
}

ConfirmationSheet* SourceControlSheets::confirmation(bool discard, const QStringList& paths) {
  const QString worktree = model_->pendingWorktree().value_or(QString());
  auto* box = ConfirmationSheet::question(
      host_->window(),
      localized(discard ? QStringLiteral("Source Control Discard Confirm Title")
                        : QStringLiteral("Source Control Unstage Confirm Title")),
      discard ? discardConfirmMessage(paths, worktree) : unstageConfirmMessage(paths, worktree));
  box->setObjectName(discard ? QStringLiteral("discardConfirmation") : QStringLiteral("unstageConfirmation"));
  QPushButton* act = box->addButton(
      localized(discard ? QStringLiteral("Source Control Discard") : QStringLiteral("Source Control Unstage")),
      discard ? ConfirmationSheet::Role::destructive : ConfirmationSheet::Role::accept);
  act->setObjectName(QStringLiteral("confirm"));
  QPushButton* cancel = box->addButton(localized(QStringLiteral("Cancel")), ConfirmationSheet::Role::reject);
  cancel->setObjectName(QStringLiteral("cancel"));
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  QPointer<SourceControlPanelModel> model(model_);
  // The first button runs the list; every other way of closing drops it.
  connect(box, &QDialog::finished, this, [this, model, box, act, discard] {
    (discard ? discardBox_ : unstageBox_) = nullptr;
    if (!model) return;
    const bool confirmed = box->clickedButton() == act;
    if (discard) confirmed ? model->confirmPendingDiscard() : model->cancelPendingDiscard();
    else confirmed ? model->confirmPendingUnstage() : model->cancelPendingUnstage();
  });
  box->open();
  SourceControlEventLog::confirmation(*box);
  return box;
}
