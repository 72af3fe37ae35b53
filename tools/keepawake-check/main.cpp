// keepawake-check: a small window with the sleep-guard panel over the real hold coordinator and
// sleep guard (logind and the ScreenSaver on their buses), the lock border installed on the
// coordinator, and buttons that drive the wake glow: show(6), show(600), hide and confirmSend.
// Options:
//   --lock         switch the keep-awake lock on at start (the border shows)
//   --glow SECONDS show the glow at start for that many seconds
// It prints "ready" once its window is up, and "held" or "not held" as the system assertion is
// granted or lost.
#include <QApplication>
#include <QCommandLineParser>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "keepawake/view/sleep_guard_lock_overlay_controller.h"
#include "keepawake/view/sleep_guard_panel.h"
#include "voice/view/wake_glow_controller.h"
#include "cockpit/cockpit_store.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/sleep_guard.h"
#include "shell/app_hooks.h"

namespace {

void say(const char* line) {
  std::fputs(line, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

QPushButton* glowButton(const QString& title, QWidget* parent, const std::function<void()>& action) {
  auto* button = new QPushButton(title, parent);
  QObject::connect(button, &QPushButton::clicked, action);
  return button;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption lockOption(QStringLiteral("lock"), QStringLiteral("Switch the lock on at start."));
  const QCommandLineOption glowOption(QStringLiteral("glow"), QStringLiteral("Show the glow at start."),
                                      QStringLiteral("seconds"));
  parser.addOption(lockOption);
  parser.addOption(glowOption);
  parser.process(app);

  CockpitStore store;
  SleepGuardLockOverlayController border;
  border.install(store.powerHold());
  WakeGlowController glow;

  QWidget window;
  window.setWindowTitle(QStringLiteral("keepawake-check"));
  auto* column = new QVBoxLayout(&window);
  column->addWidget(new SleepGuardPanel(store.sleepGuard(), store.powerHold(), &window));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(glowButton(QStringLiteral("show(6)"), &window, [&] { glow.show(6); }));
  buttons->addWidget(glowButton(QStringLiteral("show(600)"), &window, [&] { glow.show(600); }));
  buttons->addWidget(glowButton(QStringLiteral("hide"), &window, [&] { glow.hide(); }));
  buttons->addWidget(glowButton(QStringLiteral("confirmSend"), &window, [&] { glow.confirmSend(); }));
  column->addLayout(buttons);

  bool wasHeld = false;
  QObject::connect(&store.powerHold(), &PowerHoldCoordinator::changed, [&] {
    const bool held = store.powerHold().systemAssertion().isHeld();
    if (held != wasHeld) say(held ? "held" : "not held");
    wasHeld = held;
  });
  QObject::connect(&app, &QCoreApplication::aboutToQuit, [&] { store.terminateAll(); });

  window.move(200, 200);
  window.show();
  if (parser.isSet(lockOption)) store.powerHold().setLocked(true);
  if (parser.isSet(glowOption)) glow.show(parser.value(glowOption).toDouble());
  say("ready");
  return app.exec();
}
