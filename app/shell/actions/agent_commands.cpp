#include "shell/actions/agent_commands.h"

#include <QPointer>
#include <QTimer>

#include "bridge/channel_client.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"

namespace {

void toastNoAgent() { Toaster::shared().show(localized(QStringLiteral("Channel Not Active")), Toaster::Style::error); }

}  // namespace

AgentCommands::AgentCommands(Seams seams, QObject* parent) : QObject(parent), seams_(std::move(seams)) {
  if (!seams_.inject)
    seams_.inject = [](const QString& text, const AgentTarget& target, bool confirm, bool enter) {
      return ChannelClient::injectKeys(text, target, confirm, enter);
    };
}

std::function<void(SendDestination)> AgentCommands::withChosenTargets(Body body) {
  return [self = QPointer<AgentCommands>(this), body = std::move(body)](const SendDestination& destination) {
    if (!self) return;
    const QList<AgentTarget> targets = self->seams_.resolve ? self->seams_.resolve(destination) : QList<AgentTarget>{};
    if (targets.isEmpty()) return toastNoAgent();
    body(targets);
  };
}

bool AgentCommands::type(const QString& text, const AgentTarget& target, bool confirm, bool enter) const {
  // A slash command in a login shell would run as a program: a shell card takes nothing.
  if (const QUuid* card = target.route.cockpitCard(); card && seams_.isShellCard && seams_.isShellCard(*card))
    return false;
  return seams_.inject(text, target, confirm, enter);
}

void AgentCommands::injectCommand(const QString& command, const QString& label, bool confirm) {
  if (!seams_.chooseDestination) return;
  seams_.chooseDestination(withChosenTargets([this, command, label, confirm](const QList<AgentTarget>& targets) {
    runInjectCommand(targets, command, label, confirm);
  }));
}

void AgentCommands::runInjectCommand(const QList<AgentTarget>& targets, const QString& command, const QString& label,
                                     bool confirm) {
  int typed = 0;
  for (const AgentTarget& target : targets)
    if (type(command, target, confirm, true)) ++typed;
  if (typed == 0) return toastNoAgent();
  announce(localizedFormat(QStringLiteral("Arrow Label"), {label}), label);
}

void AgentCommands::setMode(PermissionMode mode) {
  if (!seams_.chooseDestination) return;
  seams_.chooseDestination(
      withChosenTargets([this, mode](const QList<AgentTarget>& targets) { runSetMode(targets, mode); }));
}

void AgentCommands::runSetMode(const QList<AgentTarget>& targets, PermissionMode mode) {
  int counted = 0;
  for (const AgentTarget& target : targets) {
    if (!type(QStringLiteral("/plan"), target, false, true)) continue;
    ++counted;
    schedulePresses(target, PermissionModes::cyclePresses(mode));
  }
  if (counted == 0) return toastNoAgent();
  const QString word = PermissionModes::rawValue(mode);
  announce(localized(QStringLiteral("Mode Label")) + u' ' + word, localized(QStringLiteral("Mode Spoken")) + u' ' + word);
}

void AgentCommands::schedulePresses(const AgentTarget& target, int presses) {
  // Each press counted from now, so that a late timer does not push the next one further out; their
  // outcomes are not reported.
  for (int i = 1; i <= presses; ++i)
    QTimer::singleShot(kPressSpacingMs * i, this, [this, target] { type(kModeCycleKey, target, false, false); });
}

void AgentCommands::announce(const QString& toast, const QString& spoken) const {
  Toaster::shared().show(toast, Toaster::Style::success);
  if (!spoken.isEmpty() && seams_.speechEnabled && seams_.speechEnabled() && seams_.speak) seams_.speak(spoken);
}
