// cockpit_keys_client [--hooks] [--agent FOLDER] FOLDER...: the cockpit window on the real X11 key layer, with
// one shell card per folder and, opened after them, one agent card (the agent of ~/.local/bin) per
// --agent folder. It prints a line whenever what the keys change does: "cards N",
// "font SIZE", "active INDEX" (the card holding the keyboard, in store order, -1 for none),
// "selection 0|1", "veil 0|1", "grid VALUE" and "gridmax MAX" (the grid's vertical scroll bar),
// "drawers N" (the cards whose drawer is open), and per card "offset INDEX LINES" (its terminal's
// scrollback offset) and "session INDEX ID" (the agent session it is paired to). A new card comes
// first in store order. With --hooks it runs the hook server, and "overlays N" counts the cards
// showing a pending decision.
// Every key press that reaches a widget of the window prints "got KEY MODIFIERS" in hexadecimal.
// Commands on standard input, one a line: "focus INDEX" gives that card the keyboard, "full
// INDEX" shows it in full view, "mark INDEX" sends it Ctrl-A, "selectall INDEX" selects its whole
// terminal, "where INDEX" prints "at INDEX X Y" (its terminal's centre on the screen), "screen
// INDEX" prints "screen INDEX TEXT" (its terminal's rows, percent-encoded), "clip" prints "clip
// TEXT" with the clipboard's text percent-encoded; "resize WIDTH HEIGHT" sizes the window so that
// its card area (the workbench's centre) is that wide, the side columns beside it,
// "columns N" sets the grid's columns, "gridtop" scrolls the grid to its top, "resolve" pairs the cards with their
// agents' sessions now, and "buttons" prints
// "buttons TEXT=X,Y;..." (the pending panels' buttons, blanks dropped, centred on the screen, ",off"
// after a disabled one), and "texts" prints "texts TEXT;..." (the panels' labels, percent-encoded).
// "button NAME" prints "button NAME X Y" (the window's push button of that object name, centred on
// the screen); "dialog" prints "dialog X Y POPUP" (the open folder chooser's accept button and
// whether a completion list is open) or "dialog none"; "field" prints "field TEXT" (its path field,
// percent-encoded) or "field none". With --dialog the cards opened after the
// first ones ask for their folder with the real folder chooser.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

#include "alerts/window_watch.h"
#include "bridge/agent_launch.h"
#include "card/cockpit_session.h"
#include "card/view/card_terminal_views.h"
#include "card/view/focus_aware_terminal_view.h"
#include "decisions/app_state.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_card_focus.h"
#include "cockpit/view/cockpit_card_grid.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_pending_overlay.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window.h"
#include "cockpit/view/cockpit_window_frame.h"
#include "cockpit/view/cockpit_window_view.h"
#include "platform/x11/x11_key_input_layer.h"
#include "tendrel/ambrel_config.h"

#include "support/cockpit_card_area.h"
#include "support/stdin_line_client.h"

using stdinclient::say;

namespace {

// Tells each key press that reaches a widget of the window: one the cockpit took never does.
class KeyProbe : public QObject {
 public:
  std::function<QWidget*()> window;
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || !widget || !window() || widget->window() != window()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A key a widget leaves unaccepted goes on to its parent: only its first stop counts.
    if (widget != QApplication::focusWidget()) return false;
    say(QStringLiteral("got %1 %2").arg(key->key(), 0, 16).arg(uint(key->modifiers()), 0, 16));
    return false;
  }
};

QStringList statusLines(CockpitOverlayController& controller) {
  CockpitStore& store = controller.store();
  int active = -1;
  QStringList perCard;
  for (qsizetype i = 0; i < store.registry().sessions().size(); ++i) {
    const CockpitSession* card = store.registry().sessions().at(i);
    if (store.focus().activeTerminal() == card->id()) active = int(i);
    const FocusAwareTerminalView* view = CardTerminalViews::shown(*card->terminal());
    perCard << QStringLiteral("offset %1 %2").arg(i).arg(view ? view->scrollOffset() : 0)
            << QStringLiteral("session %1 %2").arg(i).arg(store.live().resolved().value(card->id()).sessionId);
  }
  const QScrollBar* bar = controller.windowView()->cockpitView()->grid()->verticalScrollBar();
  int overlays = 0;
  for (const CockpitPendingOverlay* overlay : controller.window()->findChildren<CockpitPendingOverlay*>())
    if (overlay->isVisible() && overlay->decision()) ++overlays;
  return QStringList{QStringLiteral("overlays %1").arg(overlays),QStringLiteral("cards %1").arg(store.registry().sessions().size()),
                     QStringLiteral("font %1").arg(store.layout().terminalFontSize()),
                     QStringLiteral("active %1").arg(active),
                     QStringLiteral("selection %1").arg(store.focus().selectionMode() ? 1 : 0),
                     QStringLiteral("veil %1").arg(store.focus().optionScrollOverlay() ? 1 : 0),
                     QStringLiteral("grid %1").arg(bar->value()),
                     QStringLiteral("gridmax %1").arg(bar->maximum()),
                     QStringLiteral("drawers %1").arg(store.drawers().terminalDrawerOpen().size())} +
         perCard;
}

void runCommand(CockpitOverlayController& controller, const QString& line) {
  CockpitStore& store = controller.store();
  const QString verb = line.section(' ', 0, 0);
  const qsizetype index = line.section(' ', 1, 1).toInt();
  CockpitSession* card = index >= 0 && index < store.registry().sessions().size() ? store.registry().sessions().at(index) : nullptr;
  QScrollBar* bar = controller.windowView()->cockpitView()->grid()->verticalScrollBar();
  if (verb == QLatin1String("button")) {
    const QString name = line.section(' ', 1, 1);
    if (const auto* button = controller.window()->findChild<QPushButton*>(name)) {
      const QPoint at = button->mapToGlobal(button->rect().center());
      say(QStringLiteral("button %1 %2 %3").arg(name).arg(at.x()).arg(at.y()));
    }
  } else if (verb == QLatin1String("dialog")) {
    QString found = QStringLiteral("dialog none");
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* chooser = qobject_cast<QFileDialog*>(top);
      auto* box = chooser && chooser->isVisible() ? chooser->findChild<QDialogButtonBox*>() : nullptr;
      for (QAbstractButton* button : box ? box->buttons() : QList<QAbstractButton*>{})
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
          const QPoint at = button->mapToGlobal(button->rect().center());
          found = QStringLiteral("dialog %1 %2 %3").arg(at.x()).arg(at.y()).arg(QApplication::activePopupWidget() ? 1 : 0);
        }
    }
    say(found);
  } else if (verb == QLatin1String("field")) {
    QString found = QStringLiteral("field none");
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* chooser = qobject_cast<QFileDialog*>(top); chooser && chooser->isVisible())
        if (const auto* edit = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
          found = QStringLiteral("field ") + QString::fromLatin1(edit->text().toUtf8().toPercentEncoding());
    say(found);
  } else if (verb == QLatin1String("buttons")) {
    QStringList centres;
    for (const CockpitPendingOverlay* overlay : controller.window()->findChildren<CockpitPendingOverlay*>())
      if (overlay->isVisible() && overlay->decision())
        for (const QPushButton* button : overlay->buttons()) {
          const QPoint at = button->mapToGlobal(button->rect().center());
          centres << QStringLiteral("%1=%2,%3%4")
                         .arg(QString(button->text()).remove(u' '))
                         .arg(at.x())
                         .arg(at.y())
                         .arg(button->isEnabled() ? QString() : QStringLiteral(",off"));
        }
    say(QStringLiteral("buttons ") + centres.join(u';'));
  } else if (verb == QLatin1String("texts")) {
    QStringList texts;
    for (const CockpitPendingOverlay* overlay : controller.window()->findChildren<CockpitPendingOverlay*>())
      if (overlay->isVisible() && overlay->decision())
        for (const QLabel* label : overlay->findChildren<QLabel*>())
          if (!label->text().isEmpty()) texts << QString::fromLatin1(label->text().toUtf8().toPercentEncoding());
    say(QStringLiteral("texts ") + texts.join(u';'));
  } else if (verb == QLatin1String("clip")) {
    say(QStringLiteral("clip ") + QString::fromLatin1(QApplication::clipboard()->text().toUtf8().toPercentEncoding()));
  } else if (verb == QLatin1String("resize")) {
    controller.window()->resize(cockpittest::windowWidthFor(controller, line.section(' ', 1, 1).toInt()), line.section(' ', 2, 2).toInt());
  } else if (verb == QLatin1String("columns")) {
    store.focus().setGridColumns(int(index));
  } else if (verb == QLatin1String("resolve")) {
    store.live().resolve({});
  } else if (verb == QLatin1String("gridtop")) {
    bar->setValue(0);
  } else if (!card) {
    say(QStringLiteral("no card ") + line);
  } else if (verb == QLatin1String("focus")) {
    controller.cardFocus().focusCard(card->id());
  } else if (verb == QLatin1String("full")) {
    store.layout().enterFullView(card->id());
  } else if (verb == QLatin1String("mark") && card->terminal()) {
    card->terminal()->send(QByteArrayView("\x01", 1));
  } else if (verb == QLatin1String("selectall") && CardTerminalViews::shown(*card->terminal())) {
    CardTerminalViews::shown(*card->terminal())->selectAll();
  } else if (verb == QLatin1String("where") && CardTerminalViews::shown(*card->terminal())) {
    const FocusAwareTerminalView* view = CardTerminalViews::shown(*card->terminal());
    const QPoint centre = view->mapToGlobal(view->rect().center());
    say(QStringLiteral("at %1 %2 %3").arg(index).arg(centre.x()).arg(centre.y()));
  } else if (verb == QLatin1String("screen") && card->terminal()) {
    const TerminalSurface& surface = card->terminal()->surface();
    QString text;
    for (int row = 0; row < surface.rows(); ++row) text += surface.rowText(row) + u'\n';
    say(QStringLiteral("screen %1 ").arg(index) + QString::fromLatin1(text.toUtf8().toPercentEncoding()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  AgentLaunch::setHelpersFolderOverride(QCoreApplication::applicationDirPath());
  bool realChooser = false;
  QStringList shellFolders;
  QStringList agentFolders;
  std::unique_ptr<AppState> hooks;
  const QStringList arguments = app.arguments().mid(1);
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--dialog")) realChooser = true;
    else if (arguments[i] == QLatin1String("--hooks")) hooks = std::make_unique<AppState>();
    else if (arguments[i] == QLatin1String("--agent") && i + 1 < arguments.size()) agentFolders << arguments[++i];
    else shellFolders << arguments[i];
  }
  X11KeyInputLayer layer;
  if (!layer.start()) say(QStringLiteral("no key layer"));
  // Installed before the cockpit's own filter, so it sees only what that one lets through.
  KeyProbe probe;
  app.installEventFilter(&probe);
  CockpitOverlayController controller;
  probe.window = [&controller]() -> QWidget* { return controller.window(); };
  controller.setFirstLevelText([&layer](int keycode) { return layer.firstLevelText(keycode); });
  CockpitStore& store = controller.store();
  if (hooks) store.fleet().setAppState(hooks.get());
  QStringList picked = shellFolders + agentFolders;
  store.births().pickFolder = [&picked](const QString&) -> std::optional<QString> {
    if (picked.isEmpty()) return std::nullopt;
    return picked.takeFirst();
  };
  for (qsizetype i = shellFolders.size(); i > 0; --i) store.births().newShell();
  for (qsizetype i = agentFolders.size(); i > 0; --i) store.births().newSession(AmbrelConfig::off());
  if (realChooser) store.births().pickFolder = &CockpitOverlayController::chooseFolder;
  WindowWatch watch;
  controller.show(nullptr, nullptr, &watch, true);
  cockpittest::showEveryCard(controller);
  controller.window()->resize(cockpittest::windowWidthFor(controller, CockpitWindowFrame::kContentSize.width()),
                              controller.window()->height());
  // The cards opened above take the keyboard, as a person's new cards do; the tests start with
  // the window itself holding it, so the first card to take it is the one a key gave it to. The
  // first command ends the wait.
  QTimer settle;
  QObject::connect(&settle, &QTimer::timeout, [&] {
    QWidget* window = controller.window();
    if (store.registry().sessions().isEmpty() || !window) return settle.stop();
    if (!store.focus().sessionOwning(window->focusWidget())) return;
    window->setFocus(Qt::OtherFocusReason);
    store.focus().setActiveTerminal(std::nullopt);
    settle.stop();
  });
  settle.start(10);
  stdinclient::StdinLines commands([&](const QString& line) { runCommand(controller, line); }, [&] { settle.stop(); });
  stdinclient::ChangedLines status([&] { return statusLines(controller); }, 20);
  return app.exec();
}
