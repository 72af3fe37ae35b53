#include "interaction/decision_keys_wiring.h"

#include "actuation/decision_key_interceptor.h"
#include "actuation/shortcut_settings.h"
#include "interaction/digit_release_rule.h"
#include "interaction/runtime_coordinator.h"

namespace DecisionKeysWiring {

WiringUndo wire(DecisionKeyInterceptor& keys, RuntimeCoordinator& runtime, const ShortcutSettings& shortcuts,
                std::function<void()> toggleCockpit) {
  RuntimeCoordinator* coordinator = &runtime;
  keys.onKey = [coordinator](DecisionKey key) { return coordinator->handleDecisionKey(key); };
  keys.onDigitDown = [coordinator](int digit) { return coordinator->beginDigitPress(digit); };
  keys.onDigitUp = [coordinator](int digit, double heldFor) { return digitReleaseRule(*coordinator, digit, heldFor); };
  keys.onCockpitShortcut = std::move(toggleCockpit);
  keys.cockpitShortcut = shortcuts.cockpitShortcut();
  keys.wantedKeys = [coordinator] { return coordinator->wantedDecisionKeys(); };
  DecisionKeyInterceptor* interceptor = &keys;
  runtime.onTicked = [interceptor] { interceptor->refreshGrabs(); };
  const QMetaObject::Connection shortcut = QObject::connect(
      &shortcuts, &ShortcutSettings::cockpitShortcutChanged, interceptor, [interceptor](CockpitShortcut value) {
        interceptor->cockpitShortcut = value;
        interceptor->refreshGrabs();
      });
  return WiringUndos::disconnecting({shortcut}, [interceptor] { interceptor->onCockpitShortcut = [] {}; });
}

}  // namespace DecisionKeysWiring
