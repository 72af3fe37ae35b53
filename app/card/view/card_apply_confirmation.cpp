#include "card/view/card_apply_confirmation.h"

#include <QTimer>
#include <QWidget>

#include "card/cockpit_session.h"
#include "card/view/card_apply_dialog.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_settings.h"

CardApplyConfirmation::CardApplyConfirmation(CockpitSession* session, CockpitStore* store, QWidget* card)
    : QObject(card), session_(session), store_(store), card_(card) {
  if (!store_) return;
  connect(&store_->settings(), &CardSettings::applyPromptChanged, this, &CardApplyConfirmation::followPrompt);
  // A prompt raised before the card was made is answered once the card is up.
  QTimer::singleShot(0, this, &CardApplyConfirmation::followPrompt);
}

CardApplyDialog* CardApplyConfirmation::dialog() const { return dialog_; }

void CardApplyConfirmation::followPrompt() {
  if (session_ && store_ && store_->settings().applyPrompt() == session_->id()) ask();
}

void CardApplyConfirmation::ask() {
  if (dialog_ || !card_ || !session_) return;
  auto* dialog = new CardApplyDialog(card_);
  dialog->onGo = [store = store_, session = session_] {
    // After the click has returned: the relaunch deletes this card and its dialog.
    if (!store) return;
    QTimer::singleShot(0, store.data(), [store, session] {
      if (store && session) store->relaunches().relaunch(*session);
    });
  };
  connect(dialog, &QDialog::finished, this, &CardApplyConfirmation::dismissed);
  dialog_ = dialog;
  dialog->open();
}

void CardApplyConfirmation::dismissed() {
  if (session_ && store_ && store_->settings().applyPrompt() == session_->id()) store_->settings().setApplyPrompt(std::nullopt);
}
