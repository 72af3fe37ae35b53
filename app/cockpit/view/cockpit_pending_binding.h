// Keeps one card's pending-decision overlay on the card's open hook request: it follows the
// store's app state and matched sessions, the app state's open and disconnected requests, and the
// card's height (compact below 340). Owned by the overlay.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppState;
class CockpitCardView;
class CockpitPendingOverlay;
class CockpitSession;
class CockpitStore;

class CockpitPendingBinding : public QObject {
  Q_OBJECT
 public:
  static constexpr double kCompactBelowHeight = 340;

  // Makes the card's overlay, hands it to the card and keeps it current.
  static CockpitPendingOverlay* attach(CockpitStore* store, CockpitSession* session, CockpitCardView* card);

  void refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CockpitPendingBinding(CockpitStore* store, CockpitSession* session, CockpitCardView* card,
                        CockpitPendingOverlay* overlay);
  void followAppState();
  void logButtons();

  QPointer<CockpitStore> store_;
  QPointer<CockpitSession> session_;
  QPointer<QWidget> card_;  // the CockpitCardView (a plain pointer type: it may be mid-destruction)
  QPointer<QWidget> overlay_;  // the CockpitPendingOverlay, likewise
  QPointer<AppState> appState_;
  QString loggedButtons_;
};
