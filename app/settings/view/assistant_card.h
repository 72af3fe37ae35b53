// The card of one coding agent in the settings window: its logo and name, whether the app's hook
// is installed ("Installed" with "Reconnect", "Not Connected" with "Connect"; "Coming Soon" for
// the agents that cannot be connected yet), its usage switch where it has a provider, and on the
// Claude Code card the conversation-model block. Connect and Reconnect stay disabled while any
// install runs (the launch's own too) and until this card's install reported back, so that two
// installs never rewrite the agent's settings file at once. Redraws from the connector's and the
// usage store's signals. Main thread.
#pragma once

#include <QPointer>
#include <optional>

#include "decisions/hook_connector.h"
#include "settings/usage_binding.h"
#include "settings/view/settings_style.h"

class QCheckBox;
class QLabel;
class QPushButton;
class UsageStore;

class AssistantCard : public SettingsCard {
  Q_OBJECT
 public:
  // `extra` (may be null) goes under a divider at the bottom: the model block.
  AssistantCard(HookConnector& connector, HookConnector::Assistant assistant, UsageStore* usage, QWidget* extra,
                QWidget* parent = nullptr);

  HookConnector::Assistant assistant() const { return assistant_; }
  QLabel* statusLabel() const { return status_; }
  QPushButton* connectButton() const { return connect_; }
  QPushButton* reconnectButton() const { return reconnect_; }
  QCheckBox* usageSwitch() const { return usageSwitch_; }

 private:
  QWidget* buildHeader();
  void addUsageRow(QLayout* layout);
  void startConnect();
  void showState();
  void showUsage();

  QPointer<HookConnector> connector_;
  HookConnector::Assistant assistant_;
  std::optional<UsageBinding> usage_;
  bool waiting_ = false;
  QLabel* status_ = nullptr;
  QPushButton* connect_ = nullptr;
  QPushButton* reconnect_ = nullptr;
  QWidget* installedMark_ = nullptr;
  QLabel* comingSoon_ = nullptr;
  QCheckBox* usageSwitch_ = nullptr;
};
