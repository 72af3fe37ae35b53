// session-float: a real cockpit store with two shell cards shown side by side in a window titled
// "Session Float Cards", the first card's terminal floated in the session float with the app's
// close key (Ctrl+Shift+Escape, taken through the display server). A line is printed on start and
// after every change:
//   floated N|none  panel X Y W H|none  hotkey 0|1  generation G  pid P  card-hosts A B
// (the panel in Qt coordinates, P the first card's shell, card-hosts 1 where a grid card shows its
// own terminal; cards are numbered in the store's order). Commands on standard input, one per line:
//   open N     floats card N (the floated card again closes the float)
//   close N    closes card N in the store      sleep N    puts card N to sleep
//   grip DX DY drags the grip by DX, DY         max        double-clicks the header
//   opacity V  sets the slider to V (0.4 to 1) type TEXT  types TEXT and a return into card 1
//   has TEXT   prints "has 1" when card 1's screen shows TEXT, else "has 0"
//   state      prints the line again            quit       ends the cards and exits
// Try it under a desktop: HOME=$(mktemp -d) build/release/bin/session-float [DIR]
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QSlider>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <unistd.h>

#include "actuation/global_hot_keys.h"
#include "card/cockpit_session.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_float_controller.h"
#include "card/view/session_float_grip_view.h"
#include "card/view/session_float_view.h"
#include "card/view/terminal_host.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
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
  std::unique_ptr<SessionFloatController> floating;

  CockpitSession* card(int index) const {
    return index >= 1 && index <= store.registry().sessions().size() ? store.registry().sessions().at(index - 1) : nullptr;
  }
  void print() {
    QTextStream out(stdout);
    const std::optional<QUuid> floated = store.layout().floatedSessionId();
    QString index = QStringLiteral("none");
    for (int i = 0; i < store.registry().sessions().size(); ++i)
      if (floated == store.registry().sessions().at(i)->id()) index = QString::number(i + 1);
    QString panel = QStringLiteral("none");
    if (QWidget* p = floating->panel()) {
      const QRect g = p->geometry();
      panel = QStringLiteral("%1 %2 %3 %4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
    }
    QStringList hosts;
    for (CockpitSession* session : store.registry().sessions()) {
      CockpitCardView* view = cards.value(session->id());
      hosts << QString::number(view && view->host() && view->host()->terminal() ? 1 : 0);
    }
    CockpitSession* first = card(1);
    const qint64 pid = first && first->terminal() ? first->terminal()->processId() : 0;
    out << "floated " << index << "  panel " << panel << "  hotkey " << int(floating->hotKeyRegistered())
        << "  generation " << floating->mountGeneration() << "  pid " << pid << "  card-hosts " << hosts.join(' ')
        << Qt::endl;
  }
  void printHas(const QString& text) {
    CockpitSession* first = card(1);
    QString screen;
    if (first && first->terminal()) {
      const TerminalSurface& surface = first->terminal()->surface();
      for (int row = 0; row < surface.rows(); ++row) screen += surface.rowText(row) + u'\n';
    }
    QTextStream(stdout) << "has " << int(screen.contains(text)) << Qt::endl;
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
    else if (verb == QLatin1String("has")) printHas(rest);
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
  tool.store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  tool.store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  tool.floating = std::make_unique<SessionFloatController>(&tool.store, [&tool] {
    tool.window.show();
    tool.window.raise();
  });
  tool.window.setWindowTitle(QStringLiteral("Session Float Cards"));
  auto* row = new QHBoxLayout(&tool.window);
  for (int i = 0; i < 2; ++i) {
    CockpitSession* shell = tool.store.births().openCardIn(folder, CockpitPrefs::Program::shell);
    if (!shell) return 1;
    auto* view = new CockpitCardView(shell, &tool.store, &tool.window);
    view->setMinimumSize(420, 320);
    tool.cards.insert(shell->id(), view);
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
