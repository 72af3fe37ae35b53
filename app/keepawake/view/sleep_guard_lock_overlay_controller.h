// While the keep-awake lock is on, a thin accent border runs along every screen: one click-through
// panel per screen, above other windows on every desktop. Panels are made when first needed,
// follow screens that come, go or move while the border shows, and are kept when it hides.
#pragma once

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

class PowerHoldCoordinator;
class QScreen;
class SleepGuardLockOverlayView;

class SleepGuardLockOverlayController : public QObject {
  Q_OBJECT
 public:
  explicit SleepGuardLockOverlayController(QObject* parent = nullptr);
  ~SleepGuardLockOverlayController() override;

  // Chains onto the coordinator's lock callback (after the store bound its guard there) and follows
  // the screens; shows at once when the coordinator is already locked.
  void install(PowerHoldCoordinator& coordinator);
  void setVisible(bool visible);

  bool isVisible() const { return visible_; }
  const QHash<QScreen*, SleepGuardLockOverlayView*>& panels() const { return panels_; }

 private:
  void screensChanged();
  void watchScreen(QScreen* screen);
  void show();
  void synchronisePanels();

  QHash<QScreen*, SleepGuardLockOverlayView*> panels_;
  QList<QMetaObject::Connection> screenObservers_;
  bool visible_ = false;
};
