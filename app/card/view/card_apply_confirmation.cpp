#include "card/view/card_apply_confirmation.h"

#include <QTimer>
#include <QWidget>

#include "card/cockpit_session.h"
#include "card/view/card_apply_dialog.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_settings.h"

CardApplyConfirmation::CardApplyConfirmation(CockpitSession* session, CardSettings* settings, CardRelaunch* relaunches,
                                             QWidget* card)
    : QObject(card), session_(session), settings_(settings), relaunches_(relaunches), card_(card) {
  if (!settings_) return;
  connect(settings_, &CardSettings::applyPromptChanged, this, &CardApplyConfirmation::followPrompt);
  // A prompt raised before the card was made is answered once the card is up.
  QTimer::singleShot(0, this, &CardApplyConfirmation::followPrompt);
}

CardApplyDialog* CardApplyConfirmation::dialog() const { return dialog_; }

void CardApplyConfirmation::followPrompt() {
  if (session_ && settings_ && settings_->applyPrompt() == session_->id()) ask();
}

void CardApplyConfirmation::ask() {
  if (dialog_ || !card_ || !session_) return;
  auto* dialog = new CardApplyDialog(card_);
  dialog->onGo = [relaunches = relaunches_, session = session_] {
    // After the click has returned: the relaunch deletes this card and its dialog.
    if (!relaunches) return;
    QTimer::singleShot(0, relaunches.data(), [relaunches, session] {
      if (relaunches && session) relaunches->relaunch(*session);
    });
  };
  connect(dialog, &QDialog::finished, this, &CardApplyConfirmation::dismissed);
  dialog_ = dialog;
  dialog->open();
}

void CardApplyConfirmation::dismissed() {
  if (session_ && settings_ && settings_->applyPrompt() == session_->id()) settings_->setApplyPrompt(std::nullopt);
}
