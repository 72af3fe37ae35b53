// cockpit_keys_client FOLDER...: the cockpit window on the real X11 key layer, with one shell card
// per folder. It prints a line whenever what the keys change does: "cards N", "font SIZE",
// "active INDEX" (the card holding the keyboard, in store order, -1 for none), "selection 0|1"
// and "veil 0|1".
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "platform/x11/x11_key_input_layer.h"

namespace {

void say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  QStringList folders = app.arguments().mid(1);
  X11KeyInputLayer layer;
  if (!layer.start()) say(QStringLiteral("no key layer"));
  CockpitOverlayController controller;
  controller.setFirstLevelText([&layer](int keycode) { return layer.firstLevelText(keycode); });
  CockpitStore& store = controller.store();
  store.pickFolder = [&folders](const QString&) -> std::optional<QString> {
    if (folders.isEmpty()) return std::nullopt;
    return folders.takeFirst();
  };
  for (qsizetype i = folders.size(); i > 0; --i) store.newShell();
  WindowWatch watch;
  controller.show(&watch, true);
  QStringList last(5);
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    int active = -1;
    for (qsizetype i = 0; i < store.sessions().size(); ++i)
      if (store.activeTerminal() == store.sessions().at(i)->id()) active = int(i);
    const QStringList now{QStringLiteral("cards %1").arg(store.sessions().size()),
                          QStringLiteral("font %1").arg(store.terminalFontSize()),
                          QStringLiteral("active %1").arg(active),
                          QStringLiteral("selection %1").arg(store.selectionMode() ? 1 : 0),
                          QStringLiteral("veil %1").arg(store.optionScrollOverlay() ? 1 : 0)};
    for (qsizetype i = 0; i < now.size(); ++i)
      if (now[i] != last[i]) say(now[i]);
    last = now;
  });
  poll.start(20);
  return app.exec();
}
