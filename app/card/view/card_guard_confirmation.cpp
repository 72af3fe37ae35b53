#include "card/view/card_guard_confirmation.h"

#include <QWidget>

#include "card/cockpit_session.h"
#include "card/view/card_guard_dialog.h"

CardGuardConfirmation::CardGuardConfirmation(CockpitSession* session, QWidget* card)
    : QObject(card), session_(session), card_(card) {
  if (!session_) return;
  connect(session_, &CockpitSession::changed, this, [this](const QString& property) {
    if (property == u"pendingGuard") followPrompt();
  });
  followPrompt();
}

CardGuardDialog* CardGuardConfirmation::dialog() const { return dialog_; }

void CardGuardConfirmation::followPrompt() {
  if (!session_ || !card_) return;
  const auto& prompt = session_->pendingGuard();
  if (!prompt) {
    if (dialog_) dialog_->close();
    return;
  }
  if (dialog_) {
    dialog_->setPrompt(*prompt);
    return;
  }
  auto* dialog = new CardGuardDialog(*prompt, card_);
  dialog->onRun = [session = session_] { if (session) session->confirmGuardedCommand(); };
  // Cancel, Escape or a close by the window: the held line stays unsent.
  connect(dialog, &QDialog::finished, this, [session = session_] { if (session) session->cancelGuard(); });
  dialog_ = dialog;
  dialog->open();
}
