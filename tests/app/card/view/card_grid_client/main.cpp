// card_grid_client SHELL_FOLDER AGENT_FOLDER: the cockpit window in the two-column layout with one
// shell card and one agent card (the agent of ~/.local/bin), opened in that order, so that the
// agent comes first in store order. It prints a line whenever one changes: "cards N", "active
// INDEX" (-1 for none), and per card, in store order, "width INDEX POINTS" (its cell's width),
// "header INDEX ITEMS" and "footer INDEX ITEMS" (the items shown, comma-separated), "dimmed
// INDEX 0|1", "paired INDEX 0|1" and "paints INDEX N" (its terminal's paint events).
// Commands on standard input, one a line: "resolve" pairs the cards with their agents' sessions,
// "focus INDEX" gives that card the keyboard, "copy INDEX" copies its name as the name's click
// does, "type INDEX TEXT" writes TEXT and a Return to its terminal, "where INDEX" prints "at INDEX
// X Y W H" (its terminal's rectangle on the screen) and "resize WIDTH HEIGHT" sizes the window.
#include <QApplication>
#include <QPaintEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "alerts/window_watch.h"
#include "bridge/agent_launch.h"
#include "card/cockpit_session.h"
#include "card/view/card_footer_label.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/terminal_host.h"
#include "card/view/focus_aware_terminal_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_card_focus.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window.h"
#include "tendrel/ambrel_config.h"

#include "support/cockpit_card_area.h"
#include "support/stdin_line_client.h"

using stdinclient::say;

namespace {

// Counts the paint events of every card terminal.
class PaintCounter : public QObject {
 public:
  QHash<QObject*, int> paints;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<FocusAwareTerminalView*>(watched)) ++paints[watched];
    return false;
  }
};

CockpitCardView* cardOf(CockpitOverlayController& controller, const CockpitSession* session) {
  for (CockpitCardView* card : controller.window()->findChildren<CockpitCardView*>())
    if (card->session() == session && card->isVisible()) return card;
  return nullptr;
}

QStringList statusLines(CockpitOverlayController& controller, const PaintCounter& counter) {
  CockpitStore& store = controller.store();
  int active = -1;
  QStringList lines{QStringLiteral("cards %1").arg(store.registry().sessions().size())};
  for (qsizetype i = 0; i < store.registry().sessions().size(); ++i) {
    const CockpitSession* session = store.registry().sessions().at(i);
    if (store.focus().activeTerminal() == session->id()) active = int(i);
    CockpitCardView* card = cardOf(controller, session);
    if (!card) continue;
    card->flush();
    lines << QStringLiteral("width %1 %2").arg(i).arg(card->proposedWidth().value_or(-1))
          << QStringLiteral("header %1 %2").arg(i).arg(card->header()->shownItems().join(u','))
          << QStringLiteral("footer %1 %2").arg(i).arg(card->footer()->shownItems().join(u','))
          << QStringLiteral("state %1 %2").arg(i).arg(card->footer()->stateLabel()->isVisible()
                                                          ? card->footer()->stateLabel()->symbol() : QString())
          << QStringLiteral("name %1 %2").arg(i).arg(card->shownName())
          << QStringLiteral("dimmed %1 %2").arg(i).arg(card->dimmed() ? 1 : 0)
          << QStringLiteral("paired %1 %2").arg(i).arg(store.live().resolved().value(session->id()).sessionId.isEmpty() ? 0 : 1)
          << QStringLiteral("paints %1 %2").arg(i).arg(counter.paints.value(card->host() ? card->host()->terminal() : nullptr));
  }
  lines << QStringLiteral("active %1").arg(active);
  return lines;
}

void runCommand(CockpitOverlayController& controller, const QString& line) {
  CockpitStore& store = controller.store();
  const QString verb = line.section(' ', 0, 0);
  const qsizetype index = line.section(' ', 1, 1).toInt();
  CockpitSession* session = index >= 0 && index < store.registry().sessions().size() ? store.registry().sessions().at(index) : nullptr;
  CockpitCardView* card = session ? cardOf(controller, session) : nullptr;
  if (verb == QLatin1String("resolve")) {
    store.live().resolve({});
  } else if (verb == QLatin1String("resize")) {
    controller.window()->resize(cockpittest::windowWidthFor(controller, line.section(' ', 1, 1).toInt()),
                                line.section(' ', 2, 2).toInt());
  } else if (!session || !card) {
    say(QStringLiteral("no card ") + line);
  } else if (verb == QLatin1String("focus")) {
    controller.cardFocus().focusCard(session->id());
  } else if (verb == QLatin1String("copy")) {
    card->header()->copyName();
  } else if (verb == QLatin1String("type") && session->terminal()) {
    session->terminal()->send((line.section(' ', 2) + u'\r').toUtf8());
  } else if (verb == QLatin1String("where") && card->host() && card->host()->terminal()) {
    const QWidget* terminal = card->host()->terminal();
    const QPoint at = terminal->mapToGlobal(QPoint(0, 0));
    say(QStringLiteral("at %1 %2 %3 %4 %5").arg(index).arg(at.x()).arg(at.y()).arg(terminal->width()).arg(terminal->height()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  AgentLaunch::setHelpersFolderOverride(QCoreApplication::applicationDirPath());
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.size() != 2) {
    say(QStringLiteral("usage: card_grid_client SHELL_FOLDER AGENT_FOLDER"));
    return 2;
  }
  PaintCounter counter;
  app.installEventFilter(&counter);
  CockpitOverlayController controller;
  CockpitStore& store = controller.store();
  QStringList picked = arguments;
  store.births().pickFolder = [&picked](const QString&) -> std::optional<QString> {
    if (picked.isEmpty()) return std::nullopt;
    return picked.takeFirst();
  };
  store.layout().setLayout(CockpitLayout::two);
  store.births().newShell();
  store.births().newSession(AmbrelConfig::off());
  WindowWatch watch;
  controller.show(nullptr, nullptr, &watch, true);
  cockpittest::showEveryCard(controller);
  stdinclient::StdinLines commands([&](const QString& line) { runCommand(controller, line); });
  stdinclient::ChangedLines status([&] { return statusLines(controller, counter); }, 50);
  return app.exec();
}
