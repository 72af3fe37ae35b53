#include "shell/update_offers.h"

#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "shell/updater_controller.h"
#include "shell/view/update_offer_dialog.h"

UpdateOffers::UpdateOffers(UpdaterController& updater, QObject* parent) : QObject(parent), updater_(updater) {
  UpdateChecker& checker = updater.controller();
  connect(&checker, &UpdateChecker::updateAvailable, this, &UpdateOffers::offer);
  connect(&checker, &UpdateChecker::checkFinished, this, &UpdateOffers::reportCheck);
}

UpdateOffers::~UpdateOffers() { delete offer_; }

UpdateOfferDialog* UpdateOffers::current() const { return offer_.data(); }

void UpdateOffers::offer(const QString& version, const QString& notes) {
  // A newer offer replaces one still open.
  if (offer_) offer_->close();
  UpdaterController* updater = &updater_;
  offer_ = new UpdateOfferDialog(version, updater->controller().currentVersion(), notes,
                                 [updater] { updater->controller().installAvailable(); });
  offer_->show();
  offer_->raise();
}

void UpdateOffers::reportCheck(bool userInitiated) {
  // The automatic checks stay silent; only the user's own check tells how it went.
  if (!userInitiated) return;
  switch (updater_.controller().state()) {
    case UpdateChecker::State::upToDate:
      Toaster::shared().show(localized(QStringLiteral("Update Up To Date")), Toaster::Style::info);
      break;
    case UpdateChecker::State::failed:
      Toaster::shared().show(localized(updater_.feedAddress() ? QStringLiteral("Update Check Failed")
                                                              : QStringLiteral("Update No Feed")),
                             Toaster::Style::error);
      break;
    default:
      break;
  }
}
