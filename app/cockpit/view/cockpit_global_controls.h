// The right end of the cockpit's tab bar: broadcast, alarm and channels, vaults and phone
// pairing as header icon buttons, a hairline, then the keep-awake panel. A button whose window
// or sheet is not part of this build yet is shown disabled with its tooltip. The bell is active
// while the usage-window alarm is armed, the pairing button while the phone server runs; the
// tooltips are looked up again at each change of state or language.
#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class IconButton;
class CockpitStore;
class MobileServer;
class WindowWatch;

class CockpitGlobalControls : public QWidget {
  Q_OBJECT
 public:
  CockpitGlobalControls(CockpitStore* store, WindowWatch* windowWatch, QWidget* parent = nullptr);

  IconButton* broadcast() const { return broadcast_; }
  IconButton* bell() const { return bell_; }
  IconButton* vaults() const { return vaults_; }
  IconButton* pairing() const { return pairing_; }
  // Enables the pairing button with this action (none keeps it disabled).
  void setPairingAction(std::function<void()> action);
  // The phone server the pairing button follows (none: it shows the server off).
  void followPhoneServer(MobileServer* server);

 private:
  IconButton* add(const QString& symbol, std::optional<QString> activeSymbol, bool toggle,
                               const QString& helpKey);
  void refresh();

  QPointer<WindowWatch> windowWatch_;
  QPointer<MobileServer> phoneServer_;
  QMetaObject::Connection phoneServerWatch_;
  QHash<IconButton*, QString> helpKeys_;  // each button's tooltip key as it stands
  IconButton* broadcast_ = nullptr;
  IconButton* bell_ = nullptr;
  IconButton* vaults_ = nullptr;
  IconButton* pairing_ = nullptr;
};
