// What the user sees of the updater: a verified update is offered in a dialog (a newer offer
// replaces one still open), and the user's own check tells by toast that it found nothing or
// failed; the automatic checks stay silent. Made by the composition root; main thread only. The
// open dialog goes with this object.
#pragma once

#include <QObject>
#include <QPointer>

class UpdateOfferDialog;
class UpdaterController;

class UpdateOffers : public QObject {
  Q_OBJECT
 public:
  explicit UpdateOffers(UpdaterController& updater, QObject* parent = nullptr);
  ~UpdateOffers() override;
  // The open offer, if one is shown.
  UpdateOfferDialog* current() const;

 private:
  void offer(const QString& version, const QString& notes);
  void reportCheck(bool userInitiated);
  UpdaterController& updater_;
  QPointer<UpdateOfferDialog> offer_;
};
