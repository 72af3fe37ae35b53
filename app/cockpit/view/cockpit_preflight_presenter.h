// The cockpit window's one presenter of the preflight sheet: while the store's `pendingPreflight`
// holds a request, its sheet is on screen at the window root, built from the store (hazards of the
// request for the picked model, the warm cards of the folder, its context audit) and answering
// into it (confirm, fork, or clear the request). A new request replaces an open sheet with a fresh
// one; a cleared request ends the sheet; a sheet dismissed any other way clears the request once.
// The hazards are asked again when the vault store changes. Main thread.
#pragma once

#include <QObject>
#include <QPointer>

class CockpitStore;
class QWidget;
class TendrelPreflightSheet;

class CockpitPreflightPresenter : public QObject {
  Q_OBJECT
 public:
  CockpitPreflightPresenter(CockpitStore* store, QWidget* host);

  TendrelPreflightSheet* sheet() const;

 private:
  void present();
  void end();

  QPointer<CockpitStore> store_;
  QPointer<QWidget> host_;
  QPointer<TendrelPreflightSheet> sheet_;
};
