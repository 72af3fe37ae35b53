// The right end of the cockpit's tab bar: broadcast, alarm and channels, vaults and phone
// pairing as header icon buttons, a hairline, then the keep-awake panel. A button whose window
// or sheet is not part of this build yet is shown disabled with its tooltip.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class CockpitHeaderIconButton;
class CockpitStore;
class WindowWatch;

class CockpitGlobalControls : public QWidget {
  Q_OBJECT
 public:
  CockpitGlobalControls(CockpitStore* store, WindowWatch* windowWatch, QWidget* parent = nullptr);

  CockpitHeaderIconButton* broadcast() const { return broadcast_; }
  CockpitHeaderIconButton* bell() const { return bell_; }
  CockpitHeaderIconButton* vaults() const { return vaults_; }
  CockpitHeaderIconButton* pairing() const { return pairing_; }
  // Enables the pairing button with this action (none keeps it disabled).
  void setPairingAction(std::function<void()> action);

 private:
  CockpitHeaderIconButton* add(const QString& symbol, std::optional<QString> activeSymbol, bool toggle,
                               const QString& helpKey);
  void refresh();

  QPointer<WindowWatch> windowWatch_;
  CockpitHeaderIconButton* broadcast_ = nullptr;
  CockpitHeaderIconButton* bell_ = nullptr;
  CockpitHeaderIconButton* vaults_ = nullptr;
  CockpitHeaderIconButton* pairing_ = nullptr;
};
