#include "interaction/view/radial_wiring.h"

#include <QPointer>
#include <QTimer>

#include "interaction/radial_settings.h"
#include "interaction/runtime_actions.h"
#include "interaction/view/radial_menu_controller.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "screen/view/pointer_controller.h"

namespace RadialWiring {
namespace {

using Item = RadialMenuItem;

std::shared_ptr<Item> radialBackItem() {
  return Item::plain(localized(QStringLiteral("Back")), QStringLiteral("arrow.uturn.left"), RadialMenuItem::Kind::back);
}

void logRadialAction(const QString& action, const DebugLog::Fields& fields = {}) {
  DebugLog::Fields all = fields;
  all.prepend(qMakePair(QStringLiteral("action"), action));
  DebugLog::event(QStringLiteral("radial_action"), all);
}

QString radialTitle(const char* key) { return localized(QString::fromLatin1(key)); }

// The agent commands' items type into the sessions the user picks; each holds the actions weakly.
std::shared_ptr<Item> commandItem(const Commands& commands, const char* name, const char* text, const char* label,
                                  bool confirm) {
  return Item::run(radialTitle(name), std::nullopt,
                   [inject = commands.injectCommand, text = QString::fromLatin1(text), label, confirm] {
                     logRadialAction(QStringLiteral("injectCommand"), {{QStringLiteral("command"), text}});
                     if (inject) inject(text, localized(QString::fromLatin1(label)), confirm);
                   });
}

std::shared_ptr<Item> modeItem(const Commands& commands, const char* name, const char* symbol, PermissionMode mode) {
  return Item::run(radialTitle(name), QString::fromLatin1(symbol), [setMode = commands.setMode, mode] {
    logRadialAction(QStringLiteral("setMode"), {{QStringLiteral("mode"), PermissionModes::rawValue(mode)}});
    if (setMode) setMode(mode);
  });
}

std::function<void()> toastAction(const char* key) {
  return [key] { Toaster::shared().show(localized(QString::fromLatin1(key)), Toaster::Style::info); };
}

}  // namespace

RadialMenuItems tree(const TreeActions& a) {
  const Commands& c = a.commands;
  auto talk = [startTalk = a.startTalk](const char* target) {
    return [startTalk, target] {
      if (startTalk) startTalk(QString::fromLatin1(target));
    };
  };
  return {
      Item::submenu(radialTitle("Model"), QStringLiteral("cpu"),
                    {commandItem(c, "Fable", "/model fable", "Model Fable", true), commandItem(c, "Opus", "/model opus", "Model Opus", true),
                     commandItem(c, "Sonnet", "/model sonnet", "Model Sonnet", true),
                     commandItem(c, "Haiku", "/model haiku", "Model Haiku", true), radialBackItem()}),
      Item::submenu(radialTitle("Effort"), QStringLiteral("gauge.medium"),
                    {commandItem(c, "max", "/effort max", "Effort Max", false), commandItem(c, "xhigh", "/effort xhigh", "Effort XHigh", false),
                     commandItem(c, "high", "/effort high", "Effort High", false),
                     commandItem(c, "medium", "/effort medium", "Effort Medium", false),
                     commandItem(c, "low", "/effort low", "Effort Low", false), radialBackItem()}),
      Item::submenu(radialTitle("Mode"), QStringLiteral("slider.horizontal.3"),
                    {modeItem(c, "Plan", "list.bullet.clipboard", PermissionMode::plan),
                     modeItem(c, "Auto", "bolt.fill", PermissionMode::auto_),
                     modeItem(c, "Manual", "hand.raised.fill", PermissionMode::manual),
                     modeItem(c, "Accept Edits", "checkmark.circle.fill", PermissionMode::acceptEdits), radialBackItem()}),
      Item::submenu(radialTitle("Usage"), QStringLiteral("chart.bar.fill"),
                    {Item::run(radialTitle("Claude Code"), QStringLiteral("terminal"), [show = a.showUsagePanel] {
                       if (show) show();
                     }),
                     Item::run(radialTitle("Cursor"), QStringLiteral("cursorarrow.rays"), toastAction("Cursor Usage Coming Soon")),
                     radialBackItem()}),
      Item::run(radialTitle("Show"), QStringLiteral("location.fill"),
                [show = a.showAgentTerminal] {
                  // A task of its own: the menu has closed before the terminal comes forward.
                  if (show) QTimer::singleShot(0, show);
                }),
      Item::run(radialTitle("Mouse"), QStringLiteral("cursorarrow.rays"), [start = a.startCursor] {
        if (start) start();
      }),
      Item::submenu(radialTitle("Speak"), QStringLiteral("waveform"),
                    {Item::run(radialTitle("Cockpit"), QStringLiteral("steeringwheel"), talk("cc")),
                     Item::run(radialTitle("Claude Chat"), QStringLiteral("sparkles"), talk("talk")),
                     Item::run(radialTitle("Cursor"), QStringLiteral("cursorarrow.rays"), toastAction("Cursor Coming Soon")),
                     radialBackItem()}),
      Item::plain(radialTitle("Close"), QStringLiteral("xmark"), RadialMenuItem::Kind::close),
  };
}

WiringUndo wire(RadialMenuController& menu, const RadialSettings& settings, PointerController& pointer,
                RuntimeActions& actions, const Commands& commands, std::function<void()> showUsagePanel) {
  const QPointer<RuntimeActions> held(&actions);
  PointerController* cursor = &pointer;
  menu.root = tree({.commands = commands,
                    .showUsagePanel = std::move(showUsagePanel),
                    .showAgentTerminal = [held] { if (held) held->showAgentTerminal(); },
                    .startCursor = [cursor] { cursor->startCursor(); },
                    .startTalk = [held](const QString& target) { if (held) held->startTalk(target); }});
  // No glass material here: the glass style would draw the solid look, so the model says solid
  // whatever the setting.
  RadialMenuController* controller = &menu;
  auto solid = [controller] { controller->model().setStyle(RadialStyle::solid); };
  solid();
  return WiringUndos::disconnecting({QObject::connect(&settings, &RadialSettings::radialStyleSolidChanged, &settings, solid)},
                                    [controller] { controller->root = {}; });
}

}  // namespace RadialWiring
