// card_close_client SHELL_FOLDER... --agent AGENT_FOLDER: the cockpit window on the real X11 key
// layer with one shell card per folder and then the agent card (the agent of ~/.local/bin), every
// card in the grid. A card is named by its folder's name; a drawer's terminal is no card of its
// own here. It prints a line whenever one changes: "names NAME,..." (the cards, in store order),
// per card "procs NAME PID,..." (its terminal's process, then its drawer terminals'), and "dialog
// NAME X Y" (the open close question of that card: its Close button, centred on the screen) or
// "dialog none", and "full NAME" (the card in full view) or "full none". Commands on standard input, one a line: "full NAME" shows that card in full
// view; "where NAME" prints "close NAME X Y" (its header's close button, centred on the screen)
// or "close NAME none" while it is not shown. The grid has four cards a screen, so that each one's
// close button is in sight.
#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "alerts/window_watch.h"
#include "bridge/agent_launch.h"
#include "card/cockpit_session.h"
#include "card/view/card_close_dialog.h"
#include "kit/widgets/icon_button.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window.h"
#include "platform/x11/x11_key_input_layer.h"
#include "tendrel/ambrel_config.h"

#include "support/cockpit_card_area.h"
#include "support/stdin_line_client.h"

using stdinclient::say;

namespace {

QString nameOf(const CockpitSession& card) { return QFileInfo(card.cwd()).fileName(); }

QString centre(const QWidget& widget) {
  const QPoint at = widget.mapToGlobal(widget.rect().center());
  return QStringLiteral("%1 %2").arg(at.x()).arg(at.y());
}

QString processesOf(const CockpitStore& store, const CockpitSession& card) {
  QStringList pids;
  if (card.terminal() && card.terminal()->processId() > 0) pids << QString::number(card.terminal()->processId());
  for (const CockpitSession* child : store.registry().sessions())
    if (child->parentSessionId() == card.id() && child->terminal() && child->terminal()->processId() > 0)
      pids << QString::number(child->terminal()->processId());
  return pids.join(u',');
}

QString dialogLine() {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<CardCloseDialog*>(top);
    auto* card = dialog ? qobject_cast<CockpitCardView*>(dialog->parentWidget()) : nullptr;
    if (card && card->session() && dialog->isVisible())
      return QStringLiteral("dialog %1 %2").arg(nameOf(*card->session()), centre(*dialog->closeButton()));
  }
  return QStringLiteral("dialog none");
}

QStringList statusLines(const CockpitStore& store) {
  QStringList names;
  QStringList lines;
  for (const CockpitSession* card : store.registry().sessions()) {
    if (card->parentSessionId()) continue;
    names << nameOf(*card);
    lines << QStringLiteral("procs %1 %2").arg(nameOf(*card), processesOf(store, *card));
  }
  const std::optional<QUuid> full = store.layout().focused();
  const CockpitSession* shown = full ? store.registry().card(*full) : nullptr;
  const QString fullLine = QStringLiteral("full ") + (shown ? nameOf(*shown) : QStringLiteral("none"));
  return QStringList{QStringLiteral("names ") + names.join(u','), dialogLine(), fullLine} + lines;
}

QString closeButtonLine(CockpitOverlayController& controller, const CockpitSession& card) {
  for (const CockpitCardView* view : controller.window()->findChildren<CockpitCardView*>())
    if (view->session() == &card && view->isVisible() && !view->header()->closeButton()->visibleRegion().isEmpty())
      return QStringLiteral("close %1 %2").arg(nameOf(card), centre(*view->header()->closeButton()));
  return QStringLiteral("close %1 none").arg(nameOf(card));
}

void runCommand(CockpitOverlayController& controller, const QString& line) {
  CockpitStore& store = controller.store();
  const QString verb = line.section(u' ', 0, 0);
  const QString name = line.section(u' ', 1, 1);
  for (CockpitSession* card : store.registry().sessions()) {
    if (card->parentSessionId() || nameOf(*card) != name) continue;
    if (verb == QLatin1String("full")) store.layout().enterFullView(card->id());
    if (verb == QLatin1String("where")) say(closeButtonLine(controller, *card));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  AgentLaunch::setHelpersFolderOverride(QCoreApplication::applicationDirPath());
  QStringList shellFolders;
  QStringList agentFolders;
  const QStringList arguments = app.arguments().mid(1);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--agent") && i + 1 < arguments.size()) agentFolders << arguments[++i];
    else shellFolders << arguments[i];
  }
  X11KeyInputLayer layer;
  if (!layer.start()) say(QStringLiteral("no key layer"));
  CockpitOverlayController controller;
  controller.setFirstLevelText([&layer](int keycode) { return layer.firstLevelText(keycode); });
  CockpitStore& store = controller.store();
  QStringList picked = shellFolders + agentFolders;
  store.births().pickFolder = [&picked](const QString&) -> std::optional<QString> {
    if (picked.isEmpty()) return std::nullopt;
    return picked.takeFirst();
  };
  store.layout().setLayout(CockpitLayout::four);
  for (qsizetype i = shellFolders.size(); i > 0; --i) store.births().newShell();
  for (qsizetype i = agentFolders.size(); i > 0; --i) store.births().newSession(AmbrelConfig::off());
  WindowWatch watch;
  controller.show(nullptr, nullptr, &watch, true);
  cockpittest::showEveryCard(controller);
  stdinclient::StdinLines commands([&](const QString& line) { runCommand(controller, line); });
  stdinclient::ChangedLines status([&] { return statusLines(store); }, 50);
  return app.exec();
}
