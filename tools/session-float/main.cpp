// session-float: a real cockpit store with two shell cards shown side by side in a window titled
// "Session Float Cards", the first card's terminal floated in the session float with the app's
// close key (Ctrl+Shift+Escape, taken through the display server). A line is printed on start and
// after every change:
//   floated N|none  panel X Y W H|none  hotkey 0|1  generation G  pid P  card-hosts A B
//   pty R C  view C  child-pty R C|none  child-view C|none
// (the panel in Qt coordinates, P the first card's shell, card-hosts 1 where a grid card shows its
// own view of the card's terminal, 0 where its placeholder stands in; pty the first card's
// terminal size, view the columns of its view on screen, child-… the same for the shell in its
// drawer; cards are numbered in the order they were opened). Commands on standard input, one per
// line:
//   open N     floats card N (the floated card again closes the float)
//   close N    closes card N in the store      sleep N    puts card N to sleep
//   grip DX DY drags the grip by DX, DY         max        double-clicks the header
//   opacity V  sets the slider to V (0.4 to 1) type TEXT  types TEXT and a return into card 1
//   has TEXT   prints "has 1" when card 1's screen shows TEXT, else "has 0"
//   cursor     prints "cursor TEXT", the text left of card 1's cursor on its row
//   interrupt  sends Ctrl-C to card 1           drawer     opens a shell in card 1's drawer
//   child-has TEXT  as has, for the drawer's shell
//   resize W H resizes the window of the cards
//   state      prints the line again            quit       ends the cards and exits
// Try it under a desktop: HOME=$(mktemp -d) build/release/bin/session-float [DIR]
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QSlider>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <unistd.h>

#include "actuation/global_hot_keys.h"
#include "card/cockpit_session.h"
#include "card/view/card_terminal_views.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_float_controller.h"
#include "card/view/session_float_grip_view.h"
#include "card/view/session_float_view.h"
#include "card/view/terminal_host.h"
#include "card/view/terminal_keyboard.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "platform/terminal/terminal_surface.h"
#include "platform/x11/x11_key_input_layer.h"
#include "shell/app_hooks.h"

namespace {

struct Tool {
  CockpitStore store;
  QWidget window;
  QHash<QUuid, CockpitCardView*> cards;  // the grid card of each store card
  QList<CockpitSession*> opened;          // the grid cards in the order they were opened
  QPointer<CockpitSession> child;         // the shell in card 1's drawer
  std::unique_ptr<SessionFloatController> floating;

  CockpitSession* card(int index) const { return index >= 1 && index <= opened.size() ? opened.at(index - 1) : nullptr; }
  static QString sizeOf(const CockpitSession* session) {
    if (!session) return QStringLiteral("none");
    const TerminalSurface& surface = session->terminal()->surface();
    return QStringLiteral("%1 %2").arg(surface.rows()).arg(surface.columns());
  }
  static QString viewColumns(const CockpitSession* session) {
    const FocusAwareTerminalView* view = session ? CardTerminalViews::shown(*session->terminal()) : nullptr;
    return view ? QString::number(view->viewColumns()) : QStringLiteral("none");
  }
  static QString screenOf(const CockpitSession* session) {
    QString screen;
    if (!session) return screen;
    const TerminalSurface& surface = session->terminal()->surface();
    for (int row = 0; row < surface.rows(); ++row) screen += surface.rowText(row) + u'\n';
    return screen;
  }
  void print() {
    QTextStream out(stdout);
    const std::optional<QUuid> floated = store.layout().floatedSessionId();
    QString index = QStringLiteral("none");
    for (int i = 0; i < opened.size(); ++i)
      if (floated == opened.at(i)->id()) index = QString::number(i + 1);
    QString panel = QStringLiteral("none");
    if (QWidget* p = floating->panel()) {
      const QRect g = p->geometry();
      panel = QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    QStringList hosts;
    for (CockpitSession* session : opened) {
      CockpitCardView* view = cards.value(session->id());
      hosts << QString::number(view && view->host() && view->host()->terminal() && view->host()->terminal()->isVisible() ? 1 : 0);
    }
    CockpitSession* first = card(1);
    const qint64 pid = first && first->terminal() ? first->terminal()->processId() : 0;
    out << "floated " << index << "  panel " << panel << "  hotkey " << int(floating->hotKeyRegistered())
        << "  generation " << floating->mountGeneration() << "  pid " << pid << "  card-hosts " << hosts.join(' ')
        << "  pty " << sizeOf(first) << "  view " << viewColumns(first) << "  child-pty " << sizeOf(child)
        << "  child-view " << viewColumns(child) << Qt::endl;
  }
  void printHas(const QString& kind, const CockpitSession* session, const QString& text) {
    QTextStream(stdout) << kind << ' ' << int(screenOf(session).contains(text)) << Qt::endl;
  }
  void printCursor() {
    const CockpitSession* first = card(1);
    if (!first) return;
    const TerminalSurface& surface = first->terminal()->surface();
    const auto hold = surface.lock();
    const QPoint at = surface.cursorPosition();
    QTextStream(stdout) << "cursor " << surface.rowText(at.y()).left(at.x()) << Qt::endl;
  }
  void gripDrag(int dx, int dy) {
    SessionFloatView* view = floating->view();
    if (!view) return;
    const QPointF at = view->grip()->mapToGlobal(QPointF(11, 11));
    floating->beginResize(at);
    floating->dragResize(at + QPointF(dx, dy));
    floating->endResize();
  }
  void command(const QString& line) {
    const QString verb = line.section(' ', 0, 0);
    const QString rest = line.section(' ', 1);
    CockpitSession* target = card(rest.section(' ', 0, 0).toInt());
    if (verb == QLatin1String("open") && target) floating->open(target->id());
    else if (verb == QLatin1String("close") && target) store.lifecycle().close(*target);
    else if (verb == QLatin1String("sleep") && target) store.lifecycle().sleep(*target);
    else if (verb == QLatin1String("grip")) gripDrag(rest.section(' ', 0, 0).toInt(), rest.section(' ', 1, 1).toInt());
    else if (verb == QLatin1String("max")) floating->toggleMaximize();
    else if (verb == QLatin1String("opacity") && floating->view())
      floating->view()->opacitySlider()->setValue(int(rest.toDouble() * 100));
    else if (verb == QLatin1String("type") && card(1)) card(1)->terminal()->send((rest + QLatin1Char('\r')).toUtf8());
    else if (verb == QLatin1String("has")) printHas(verb, card(1), rest);
    else if (verb == QLatin1String("child-has")) printHas(verb, child, rest);
    else if (verb == QLatin1String("cursor")) printCursor();
    else if (verb == QLatin1String("interrupt") && card(1)) card(1)->terminal()->send(QByteArrayView("\x03"));
    else if (verb == QLatin1String("drawer") && card(1) && !child) child = store.drawers().openChildTerminal(*card(1));
    else if (verb == QLatin1String("resize")) window.resize(rest.section(' ', 0, 0).toInt(), rest.section(' ', 1, 1).toInt());
    else if (verb == QLatin1String("quit")) QApplication::quit();
    QTimer::singleShot(0, &window, [this] { print(); });
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();
  X11KeyInputLayer keys;
  GlobalHotKeys::shared().setLayer(&keys);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::homePath();
  Tool tool;
  tool.store.focus().giveKeyboard = &TerminalKeyboard::give;  // as the cockpit window installs it
  tool.store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  tool.store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  tool.floating = std::make_unique<SessionFloatController>(CardViewParts::of(tool.store), [&tool] {
    tool.window.show();
    tool.window.raise();
  });
  tool.window.setWindowTitle(QStringLiteral("Session Float Cards"));
  auto* row = new QHBoxLayout(&tool.window);
  for (int i = 0; i < 2; ++i) {
    CockpitSession* shell = tool.store.births().openCardIn(folder, CockpitPrefs::Program::shell);
    if (!shell) return 1;
    auto* view = new CockpitCardView(shell, CardViewParts::of(tool.store), &tool.window);
    view->setMinimumSize(420, 320);
    tool.cards.insert(shell->id(), view);
    tool.opened.append(shell);
    row->addWidget(view);
  }
  tool.window.resize(900, 420);
  tool.window.show();
  QObject::connect(&tool.store.layout(), &CockpitLayoutState::floatedSessionIdChanged, &tool.window,
                   [&tool] { QTimer::singleShot(0, &tool.window, [&tool] { tool.print(); }); });
  QTimer::singleShot(500, &tool.window, [&tool] {
    if (CockpitSession* first = tool.card(1)) tool.floating->open(first->id());
    tool.print();
  });
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QByteArray pending;
  QObject::connect(&input, &QSocketNotifier::activated, &tool.window, [&] {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      input.setEnabled(false);
      QApplication::quit();
      return;
    }
    pending.append(buffer, n);
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
      const QString line = QString::fromUtf8(pending.left(end)).trimmed();
      pending.remove(0, end + 1);
      if (!line.isEmpty()) tool.command(line);
    }
  });
  const int code = app.exec();
  tool.floating.reset();
  GlobalHotKeys::shared().setLayer(nullptr);
  for (CockpitSession* card : QList<CockpitSession*>(tool.store.registry().sessions())) tool.store.lifecycle().close(*card);
  return code;
}
