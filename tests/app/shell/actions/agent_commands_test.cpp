// The radial menu's agent commands over real cards running the fake agent and over a real inject
// socket: the bytes each mode types and when, a slash command's confirming return on its own
// connection, shell cards and targetless picks refused with "Channel Not Active", and the toast
// and speech of a success.
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "cockpit/card_typing.h"
#include "kit/localization_manager.h"
#include "shell/actions/agent_commands.h"
#include "shell/app_hooks.h"
#include "store_fixture.h"
#include "tendrel/tendrel_command.h"
#include "support/toast_watch.h"

namespace {

// One keystroke write as the commands made it, with its time since the pick.
struct Typed {
  QString text;
  qint64 atMs = 0;
};

class AgentCommandsTest : public StoreFixture {
 protected:
  // Commands whose picker answers `pick` at once, typing for real and noting every write.
  std::unique_ptr<AgentCommands> commands(CockpitStore& store, const SendDestination& pick,
                                          std::function<QList<AgentTarget>(const SendDestination&)> resolve = {}) {
    clock_.start();
    if (!resolve) resolve = [&store](const SendDestination& d) { return store.typing().resolve(d); };
    return std::make_unique<AgentCommands>(AgentCommands::Seams{
        [pick](std::function<void(SendDestination)> onPick) { onPick(pick); }, resolve,
        [&store](const QUuid& card) { return !store.typing().shellTargets({card}).isEmpty(); },
        [this](const QString& text, const AgentTarget& target, bool confirm, bool enter) {
          typed_.append({text, clock_.elapsed()});
          return ChannelClient::injectKeys(text, target, confirm, enter);
        },
        [this] { return speechOn_; }, [this](const QString& text) { spoken_ << text; }});
  }
  QList<Typed> presses() const {
    QList<Typed> found;
    for (const Typed& t : typed_)
      if (t.text == AgentCommands::kModeCycleKey) found.append(t);
    return found;
  }

  QElapsedTimer clock_;
  QList<Typed> typed_;
  QStringList spoken_;
  bool speechOn_ = true;
};

TEST_F(AgentCommandsTest, EachModeTypesPlanThenItsPressesTwoTenthsOfASecondApart) {
  auto store = makeStore();
  restore(*store);
  const WiringUndo seams = AppHooks::installCockpitSeams(*store);
  CockpitSession* card = openAgent(*store, folder("modes"));
  ASSERT_TRUE(card && waitForAgent(*card));

  const struct {
    PermissionMode mode;
    int presses;
    const char* word;
  } cases[] = {{PermissionMode::plan, 0, "plan"},
               {PermissionMode::auto_, 1, "auto"},
               {PermissionMode::manual, 2, "manual"},
               {PermissionMode::acceptEdits, 3, "accept edits"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    ToastWatch toasts;
    ASSERT_TRUE(toasts.drain());
    typed_.clear();
    spoken_.clear();
    const QByteArray before = agentInput(*card);
    auto mode = commands(*store, SendDestination::session(card->id()));
    mode->setMode(c.mode);
    ASSERT_TRUE(eventually([&] { return presses().size() == c.presses; }));
    const QByteArray expected = "/plan\r" + QByteArray("\x1b[Z").repeated(c.presses);
    ASSERT_TRUE(eventually([&] { return agentInput(*card).size() >= before.size() + expected.size(); }));
    const std::optional<QByteArray> all = inputBeforeMarker(*card);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->mid(before.size()), expected) << "exactly the command and its presses";
    for (int i = 0; i < presses().size(); ++i) {
      EXPECT_GE(presses()[i].atMs, 200 * (i + 1) - 50);
      EXPECT_LE(presses()[i].atMs, 200 * (i + 1) + 400) << "a loaded machine may run timers late, never early";
    }
    const QString word = QString::fromLatin1(c.word);
    EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Mode Label")) + u' ' + word));
    EXPECT_EQ(spoken_, QStringList{localized(QStringLiteral("Mode Spoken")) + u' ' + word});
  }
}

TEST_F(AgentCommandsTest, AShellCardTakesNoSlashCommandAndAGroupReachesOnlyItsAgents) {
  auto store = makeStore();
  restore(*store);
  const WiringUndo seams = AppHooks::installCockpitSeams(*store);
  CockpitSession* a = openAgent(*store, folder("a"));
  CockpitSession* b = openAgent(*store, folder("b"));
  CockpitSession* shell = openShell(*store, folder("s"));
  ASSERT_TRUE(a && b && shell && waitForAgent(*a) && waitForAgent(*b));
  ASSERT_TRUE(eventually([&] { return store->typing().target(shell->id()).has_value(); }));
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());

  auto toShell = commands(*store, SendDestination::session(shell->id()));
  toShell->setMode(PermissionMode::plan);
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Channel Not Active"))));
  EXPECT_TRUE(typed_.isEmpty()) << "nothing was typed into the shell";

  // Three picked targets, one of them gone: the other two get the command, one toast, one speech.
  QList<AgentTarget> three = {*store->typing().target(a->id()), *store->typing().target(b->id())};
  AgentTarget gone = three.first();
  gone.route = AgentTarget::Route::cockpit(QUuid::createUuid());
  three.insert(1, gone);
  speechOn_ = false;
  auto toGroup = commands(*store, SendDestination::group(QStringLiteral("g")), [three](const SendDestination&) { return three; });
  toGroup->injectCommand(QStringLiteral("/effort low"), localized(QStringLiteral("Effort Low")), false);
  EXPECT_TRUE(toasts.waitFor(localizedFormat(QStringLiteral("Arrow Label"), {localized(QStringLiteral("Effort Low"))})));
  EXPECT_TRUE(eventually([&] { return agentInput(*a).contains("/effort low\r") && agentInput(*b).contains("/effort low\r"); }));
  EXPECT_TRUE(spoken_.isEmpty()) << "speech off: the toast alone";

  // The chat resolves to no target at all.
  ASSERT_TRUE(toasts.drain());
  auto toChat = commands(*store, SendDestination::chat(), [](const SendDestination&) { return QList<AgentTarget>{}; });
  toChat->injectCommand(QStringLiteral("/model opus"), localized(QStringLiteral("Model Opus")), true);
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Channel Not Active"))));
}

// A supervised card with a warm cache: "/model opus" and its return are held by the card's guard,
// and the confirming return typed 0.6 s later is held by the same guard line, never a second
// submit; the agent hears nothing until the user confirms.
TEST_F(AgentCommandsTest, ASupervisedCardsGuardHoldsTheModelCommandAndItsConfirmingReturn) {
  auto store = makeStore();
  restore(*store);
  const WiringUndo seams = AppHooks::installCockpitSeams(*store);
  CockpitSession::Creation creation;
  creation.cwd = folder("guarded");
  creation.ambrel.model = QStringLiteral("claude-opus-4-5");
  creation.ambrel.forceFiveMinute = true;
  CockpitSession* card = addCard(*store, creation);
  ASSERT_TRUE(card && waitForAgent(*card));
  CacheBar warm;
  warm.ttlKnown = true;
  card->setCacheBar(warm);
  const QByteArray before = agentInput(*card);

  auto opus = commands(*store, SendDestination::session(card->id()));
  opus->injectCommand(QStringLiteral("/model opus"), localized(QStringLiteral("Model Opus")), true);
  ASSERT_TRUE(eventually([&] { return card->pendingGuard().has_value(); }));
  EXPECT_EQ(card->pendingGuard()->command, TendrelCommand::model);
  // The confirming return is due 0.6 s after the pick: once that time has passed, the event loop
  // has run the timer that types it, through the same guard.
  ASSERT_TRUE(eventually([&] { return clock_.elapsed() > ChannelClient::kConfirmDelayMs + 200; }));
  QCoreApplication::processEvents();
  ASSERT_TRUE(card->pendingGuard().has_value());
  EXPECT_EQ(card->pendingGuard()->command, TendrelCommand::model);
  const std::optional<QByteArray> held = inputBeforeMarker(*card);
  ASSERT_TRUE(held);
  EXPECT_EQ(held->mid(before.size()), QByteArray("/model opus")) << "the text reached the agent, no return did";

  card->confirmGuardedCommand();
  EXPECT_FALSE(card->pendingGuard());
  const std::optional<QByteArray> sent = inputBeforeMarker(*card);
  ASSERT_TRUE(sent);
  // (\x01 is the marker the first read left in the line.)
  EXPECT_EQ(sent->mid(before.size()), QByteArray("/model opus\x01\r")) << "one submit of the command";
}

// A launcher's inject socket: every connection's bytes and when it came.
class InjectSocket {
 public:
  InjectSocket() {
    path_ = dir_.filePath(QStringLiteral("inject.sock"));
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
      while (QLocalSocket* peer = server_.nextPendingConnection()) {
        const int index = int(connections_.size());
        connections_.append({QByteArray(), clock_.elapsed()});
        QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer, index] { connections_[index].first += peer->readAll(); });
        QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      }
    });
    server_.listen(path_);
    clock_.start();
  }
  const QString& path() const { return path_; }
  QList<std::pair<QByteArray, qint64>> connections_;
  QElapsedTimer clock_;

 private:
  QTemporaryDir dir_;
  QString path_;
  QLocalServer server_;
};

TEST_F(AgentCommandsTest, ASlashCommandThroughAnInjectSocketConfirmsOnASecondConnection) {
  auto store = makeStore();
  InjectSocket socket;
  ChannelSession session;
  session.instance = QStringLiteral("outside-1");
  session.inject = socket.path();
  const QList<AgentTarget> target = {AgentTarget{session.instance, QStringLiteral("outside"), QDir::homePath(),
                                                 AgentTarget::Route::channel(session), QDateTime::currentDateTime()}};
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());

  auto opus = commands(*store, SendDestination::group(QStringLiteral("g")), [target](const SendDestination&) { return target; });
  // The command's connection is taken when the event loop next runs, which may be late; the
  // Return's cannot come before the confirming delay has run from the call.
  const qint64 called = socket.clock_.elapsed();
  opus->injectCommand(QStringLiteral("/model opus"), localized(QStringLiteral("Model Opus")), true);
  ASSERT_TRUE(eventually([&] { return socket.connections_.size() == 2 && socket.connections_[1].first == "\r"; }));
  EXPECT_EQ(socket.connections_[0].first, QByteArray("/model opus\r"));
  EXPECT_GE(socket.connections_[1].second - called, 550);
  EXPECT_LE(socket.connections_[1].second - socket.connections_[0].second, 1500);
  EXPECT_TRUE(toasts.waitFor(localizedFormat(QStringLiteral("Arrow Label"), {localized(QStringLiteral("Model Opus"))})));

  socket.connections_.clear();
  auto low = commands(*store, SendDestination::group(QStringLiteral("g")), [target](const SendDestination&) { return target; });
  low->injectCommand(QStringLiteral("/effort low"), localized(QStringLiteral("Effort Low")), false);
  ASSERT_TRUE(eventually([&] { return socket.connections_.size() == 1 && socket.connections_[0].first == "/effort low\r"; }));
  // Twice the confirming delay, events served throughout: no second connection comes.
  QElapsedTimer settle;
  settle.start();
  ASSERT_TRUE(eventually([&] { return settle.elapsed() > 1200; }));
  EXPECT_EQ(socket.connections_.size(), 1) << "no confirming return without confirm";

  // A channel session without an inject socket takes nothing.
  ASSERT_TRUE(toasts.drain());
  QList<AgentTarget> noInject = target;
  ChannelSession bare = session;
  bare.inject.reset();
  noInject.first().route = AgentTarget::Route::channel(bare);
  auto none = commands(*store, SendDestination::group(QStringLiteral("g")), [noInject](const SendDestination&) { return noInject; });
  none->injectCommand(QStringLiteral("/model opus"), localized(QStringLiteral("Model Opus")), true);
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Channel Not Active"))));
}

}  // namespace
