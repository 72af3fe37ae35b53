// The app's one wrapper around the update client: where the feed is, and when a downloaded update
// may be installed. Installing relaunches the app and quitting ends every card, so while agents
// work the install is held, the user is told, and it runs by itself once no agent works (checked
// every 5 s) or at once when the user asks.
#pragma once

#include <QObject>
#include <QTimer>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <optional>

#include "shell/update_checker.h"

class QSettings;

class UpdaterController : public QObject {
  Q_OBJECT
 public:
  static UpdaterController& shared();
  explicit UpdaterController(QObject* parent = nullptr);

  // How many agents work right now; answers 0 until shell/app_hooks.cpp points it at the
  // cockpit store's count.
  static std::function<int()>& workingAgents();

  // The build's feed host, overridden by the setting "updates.feedHost"; unset when empty or a
  // "REPLACE_" placeholder. Loopback hosts are reached over plain HTTP, every other over HTTPS.
  static std::optional<QUrl> feedAddress(const QString& host);
  std::optional<QUrl> feedAddress() const;

  UpdateChecker& controller() { return checker_; }
  bool hasPendingInstall() const { return static_cast<bool>(pendingInstall_); }
  int heldByAgents() const { return heldByAgents_; }

  // The menu's and settings window's check, and the automatic one (silent).
  void checkForUpdates() { checker_.checkForUpdates(true); }
  // Starts the automatic checks (a minute after launch, then daily) when a feed is configured.
  void startAutomaticChecks();

  void installNow();
  bool postponeIfBusy(std::function<void()> install);

  // Shows the info toast; shell/app_hooks.cpp points it at the toaster.
  std::function<void(const QString&)> showInfoToast;

  static constexpr int kHoldCheckMs = 5000;
  // Tests shorten the re-check interval of a held install.
  void setHoldCheckInterval(int ms) { holdTicker_.setInterval(ms); }

 Q_SIGNALS:
  void heldByAgentsChanged(int count);

 private:
  void setHeldByAgents(int count);
  void holdTick();

  UpdateChecker checker_;
  std::function<void()> pendingInstall_;
  int heldByAgents_ = 0;
  QTimer holdTicker_;
  QTimer automaticTimer_;
};
