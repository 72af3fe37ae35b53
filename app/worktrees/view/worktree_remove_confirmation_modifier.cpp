#include "worktrees/view/worktree_remove_confirmation_modifier.h"

#include <QPushButton>

#include "worktrees/view/worktree_hook_approval_dialog.h"
#include "worktrees/view/worktree_removal_support.h"
#include "kit/localization_manager.h"

WorktreeRemoveConfirmationModifier::WorktreeRemoveConfirmationModifier(QWidget* window, const CardRegistry& cards,
                                                                       const LiveMatching& live,
                                                                       QObject* parent)
    : QObject(parent), window_(window), cards_(cards), live_(live) {}

WorktreeRemoveConfirmationModifier::~WorktreeRemoveConfirmationModifier() { closeBox(); }

void WorktreeRemoveConfirmationModifier::setRequest(const std::optional<WorktreeRemoveRequest>& request) {
  closeBox();
  request_ = request;
  if (request_) present();
  Q_EMIT requestChanged();
}

void WorktreeRemoveConfirmationModifier::closeBox() {
  if (!box_) return;
  ConfirmationSheet* box = box_;
  box_ = nullptr;
  box->disconnect(this);
  buttons_.clear();
  box->close();
  box->deleteLater();
}

void WorktreeRemoveConfirmationModifier::present() {
  const WorktreeRemoveRequest& request = *request_;
  auto* box = new ConfirmationSheet(window_);
  box->setObjectName(QStringLiteral("worktreeRemoveConfirmation"));
  box->setText(WorktreeRemovalSupport::title(request));
  box->setInformativeText(WorktreeRemovalSupport::message(request, live_));
  goTo_.clear();
  buttons_.clear();
  destructive_ = nullptr;
  if (!request.blocked.isEmpty()) {
    for (qsizetype i = 0; i < request.blocked.size() && i < WorktreeRemovalSupport::kGoToButtons; ++i) {
      const QPointer<CockpitSession>& card = request.blocked[i];
      if (!card) continue;
      QPushButton* button = box->addButton(
          localizedFormat(QStringLiteral("Worktree Remove Go To Session"), {WorktreeRemovalSupport::cardName(*card, live_)}),
          ConfirmationSheet::Role::accept);
      goTo_.insert(button, card->id());
      buttons_.append(button);
    }
    buttons_.append(box->addButton(localized(QStringLiteral("Worktree Remove Understood")), ConfirmationSheet::Role::reject));
  } else {
    destructive_ = box->addButton(WorktreeRemovalSupport::actionLabel(request), ConfirmationSheet::Role::destructive);
    buttons_ << destructive_ << box->addButton(localized(QStringLiteral("Session Drop Cancel")), ConfirmationSheet::Role::reject);
  }
  box->setDefaultButton(qobject_cast<QPushButton*>(buttons_.last()));
  connect(box, &ConfirmationSheet::buttonClicked, this, &WorktreeRemoveConfirmationModifier::clicked);
  // Escape, the close button or the window going away: the request is dropped.
  connect(box, &QDialog::finished, this, [this, box] {
    if (box_ != box) return;
    box_ = nullptr;
    box->deleteLater();
    if (!request_) return;
    request_.reset();
    Q_EMIT requestChanged();
  });
  box_ = box;
  box->open();
}

void WorktreeRemoveConfirmationModifier::clicked(QAbstractButton* button) {
  if (!request_) return;
  WorktreeRemoveRequest request = *request_;
  const bool destructive = button == destructive_;
  const auto goTo = goTo_.constFind(button);
  const std::optional<QUuid> reveal = goTo != goTo_.constEnd() ? std::optional<QUuid>(*goTo) : std::nullopt;
  setRequest(std::nullopt);
  if (reveal && onRevealSession) onRevealSession(*reveal);
  if (destructive) confirm(std::move(request));
}

void WorktreeRemoveConfirmationModifier::confirm(WorktreeRemoveRequest request) {
  // A card may have started in the worktree while the dialog was up.
  request.blocked = WorktreeRemovalSupport::blockingCards(cards_, live_, request.row.tree.path);
  if (!request.blocked.isEmpty()) {
    setRequest(request);
    return;
  }
  const bool force = WorktreeRemovalSupport::dirty(request) > 0;
  WorktreeRemovalSupport::remove(request, force, onRemoved, WorktreeHookApprovalDialog::over(window_));
}
