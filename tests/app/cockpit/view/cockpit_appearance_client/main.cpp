// cockpit_appearance_client FOLDER: the cockpit window with one shell card in FOLDER, the app's
// process hooks installed as the app installs them (the appearance among them), for the desktop
// tests of the appearance. Commands on standard input, one a line:
//   appearance MODE  sets "light", "dark" or "system", as the tray's Appearance menu does, and
//                    prints "appearance MODE"
//   where            prints "NAME X Y W H" on the screen for "name" (the card header's name),
//                    "state" (the card footer's state, or its first label with text), "track" (the keep-awake slider's track)
//                    and "terminal" (the card's terminal)
#include <QApplication>
#include <QTimer>

#include "alerts/window_watch.h"
#include "card/view/card_footer_label.h"
#include "card/view/card_name_label.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/focus_aware_terminal_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window.h"
#include "keepawake/view/sleep_guard_track.h"
#include "kit/appearance.h"
#include "shell/app_hooks.h"
#include "support/stdin_line_client.h"

using stdinclient::say;

namespace {

template <typename Widget>
void sayWhere(const QWidget* window, const QString& name) {
  const Widget* widget = window ? window->findChild<Widget*>() : nullptr;
  if (!widget || !widget->isVisible()) return;
  const QPoint at = widget->mapToGlobal(QPoint(0, 0));
  say(QStringLiteral("%1 %2 %3 %4 %5").arg(name).arg(at.x()).arg(at.y()).arg(widget->width()).arg(widget->height()));
}

// The footer's state, or on a card that shows none (a running shell) its first label with text.
void sayState(const QWidget* window) {
  const CockpitCardFooter* footer = window ? window->findChild<CockpitCardFooter*>() : nullptr;
  if (!footer) return;
  const CardFooterLabel* shown = footer->stateLabel();
  if (!shown || !shown->isVisible() || shown->text().isEmpty()) {
    shown = nullptr;
    for (const CardFooterLabel* label : footer->findChildren<CardFooterLabel*>())
      if (label->isVisible() && !label->text().isEmpty() && !shown) shown = label;
  }
  if (!shown) return;
  const QPoint at = shown->mapToGlobal(QPoint(0, 0));
  say(QStringLiteral("state %1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(shown->width()).arg(shown->height()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  AppHooks::install();
  CockpitOverlayController controller;
  CockpitStore& store = controller.store();
  const QString folder = QString::fromLocal8Bit(argv[1]);
  store.births().pickFolder = [folder](const QString&) -> std::optional<QString> { return folder; };
  store.births().newShell();
  WindowWatch watch;
  controller.show(nullptr, nullptr, &watch, true);
  stdinclient::StdinLines commands([&](const QString& line) {
    const QString verb = line.section(' ', 0, 0);
    if (verb == QLatin1String("appearance")) {
      const QString mode = line.section(' ', 1, 1);
      if (const std::optional<AppearanceMode> chosen = AppearanceModes::fromRaw(mode)) {
        Appearance::shared().setMode(*chosen);
        say(QStringLiteral("appearance ") + mode);
      }
    } else if (verb == QLatin1String("where")) {
      const QWidget* window = controller.window();
      sayWhere<CardNameLabel>(window, QStringLiteral("name"));
      sayState(window);
      sayWhere<SleepGuardTrack>(window, QStringLiteral("track"));
      sayWhere<FocusAwareTerminalView>(window, QStringLiteral("terminal"));
      say(QStringLiteral("done"));
    }
  });
  say(QStringLiteral("shown"));
  return app.exec();
}
