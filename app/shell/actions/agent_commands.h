// The radial menu's agent commands: a slash command ("/model opus", "/effort low") or a permission
// mode ("/plan" and a counted number of mode-cycle presses) typed into every agent the user picks
// in the send-to picker, cockpit cards and outside channel sessions alike, then a toast (and the
// spoken label when speech is on) or "Channel Not Active" when no agent took it.
//
// Main thread only. A shell card is never typed into: its target counts as a failure. The delayed
// presses hold the target, not the card, and are dropped once this object is gone; a card closed
// in between gets nothing because typing finds no card.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>

#include "bridge/agent_target.h"
#include "bridge/send_destination.h"
#include "interaction/permission_mode.h"

class AgentCommands : public QObject {
  Q_OBJECT
 public:
  struct Seams {
    // Opens the send-to picker and calls back once with the pick (never on cancel).
    std::function<void(std::function<void(SendDestination)>)> chooseDestination;
    std::function<QList<AgentTarget>(const SendDestination&)> resolve;
    // Whether the card runs a login shell rather than the agent.
    std::function<bool(const QUuid& card)> isShellCard;
    // Types keys into a target (ChannelClient::injectKeys unless replaced).
    std::function<bool(const QString& text, const AgentTarget& target, bool confirm, bool enter)> inject;
    std::function<bool()> speechEnabled;
    std::function<void(const QString&)> speak;
  };

  // ESC [ Z: the key a terminal sends for Shift+Tab, the agent's mode-cycle key.
  static inline const QString kModeCycleKey = QStringLiteral("\x1b[Z");
  static constexpr int kPressSpacingMs = 200;

  explicit AgentCommands(Seams seams, QObject* parent = nullptr);

  // Types `command` with a carriage return into each picked target; with `confirm`, a lone
  // carriage return follows 0.6 s later. `label` is the localised text shown and spoken.
  void injectCommand(const QString& command, const QString& label, bool confirm);
  // Types "/plan" and a carriage return, then the mode's presses 0.2 s apart.
  void setMode(PermissionMode mode);

 private:
  using Body = std::function<void(const QList<AgentTarget>&)>;
  // The picker's handler: the picked destination's targets to `body`, or "Channel Not Active".
  std::function<void(SendDestination)> withChosenTargets(Body body);
  bool type(const QString& text, const AgentTarget& target, bool confirm, bool enter) const;
  void runInjectCommand(const QList<AgentTarget>& targets, const QString& command, const QString& label, bool confirm);
  void runSetMode(const QList<AgentTarget>& targets, PermissionMode mode);
  void schedulePresses(const AgentTarget& target, int presses);
  void announce(const QString& toast, const QString& spoken) const;

  Seams seams_;
};
