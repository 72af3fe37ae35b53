// cockpit-picker: opens a cockpit store with N running shells (and M work groups of two agents
// each), presents the send-to picker through the runtime coordinator, as the app does, and prints
// the pick ("pick session <id>" or "pick group <id>") or "cancel <reason>", then exits. Once the
// panel shows it prints "open X Y W H C" (its frame on the screen, C 1 under a compositor) and then
// "entry <n> <id> X Y W H" for each card, in screen pixels.
// The decision keys come from every application through the app's key grabs: 1–9 pick, Escape
// cancels (also while another client holds the keyboard); a click picks too.
// It runs in a temporary HOME of its own, so its cards, groups and hook socket never touch the
// user's.
//   --cards N          the number of shells (default 3)
//   --groups M         M work groups, each of two agents: the fake agent built beside this tool
//                      (fake_claude) runs as the agent CLI
//   --hand-replay FILE the hand engine on generated frames answered from a recording (as
//                      `ambrel --hand-replay` does); the runtime feeds the picker on each frame,
//                      so the ring fills under the scripted hand
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "actuation/decision_key_interceptor.h"
#include "bridge/agent_launch.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "decisions/app_state.h"
#include "decisions/gesture_controller.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "gestures/clock_seconds.h"
#include "gestures/hand_engine.h"
#include "gestures/replay_hand_pose_detector.h"
#include "groups/work_group_store.h"
#include "interaction/runtime_coordinator.h"
#include "interaction/standalone_runtime_parts.h"
#include "kit/clocks/monotonic_clock.h"
#include "platform/x11/compositor_watch.h"
#include "platform/x11/x11_key_input_layer.h"
#include "screen/capture_service.h"
#include "screen/loupe_model.h"
#include "interaction/digit_release_rule.h"
#include "voice/speech_recognizer.h"
#include "vault/user_stores.h"

namespace {

void say(const QString& line) {
  std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// The panel's frame and every card's, in screen pixels, for a script to click by.
void printLayout(const CockpitPickerController& picker, bool composited) {
  const QWidget* panel = picker.panel();
  if (!panel) return;
  const QRect frame = panel->frameGeometry();
  std::printf("open %d %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height(), composited ? 1 : 0);
  const CockpitPickerModel& model = picker.model();
  for (qsizetype i = 0; i < model.entries.size() && i < model.frames.size(); ++i) {
    const QRect card = model.frames[i].translated(panel->mapToGlobal(QPoint(0, 0))).toRect();
    std::printf("entry %d %s %d %d %d %d\n", model.entries[i].number, qPrintable(model.entries[i].id), card.x(), card.y(),
                card.width(), card.height());
  }
  std::fflush(stdout);
}

// Moves the process into `home`, keeping the X server's authority file of the real one.
void useHome(const QString& home) {
  if (qEnvironmentVariableIsEmpty("XAUTHORITY") && !qEnvironmentVariableIsEmpty("HOME"))
    qputenv("XAUTHORITY", QFile::encodeName(qEnvironmentVariable("HOME") + QStringLiteral("/.Xauthority")));
  qputenv("HOME", QFile::encodeName(home));
}

// Every shell runs and every agent card is resolved to its live session.
bool cardsReady(const CockpitStore& store) {
  for (const CockpitSession* card : store.registry().sessions()) {
    if (card->state().kind != CockpitSession::State::Kind::running) return false;
    if (!card->program().isShell() && !store.live().resolved().contains(card->id())) return false;
  }
  return true;
}

// One work group per pair of agent cards, in card order.
void groupAgentPairs(const CockpitStore& store) {
  QList<LiveSession> pair;
  int made = 0;
  for (const CockpitSession* card : store.registry().sessions()) {
    if (card->program().isShell()) continue;
    pair.append(store.live().resolved().value(card->id()));
    if (pair.size() < 2) continue;
    store.userStores().groups.create(QStringLiteral("Group %1").arg(++made), pair);
    pair.clear();
  }
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) {
    std::fprintf(stderr, "cockpit-picker: cannot make a temporary home\n");
    return 1;
  }
  useHome(home.path());
  QApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption cardsOption(QStringLiteral("cards"), QStringLiteral("shells"), QStringLiteral("N"), QStringLiteral("3"));
  const QCommandLineOption groupsOption(QStringLiteral("groups"), QStringLiteral("groups of two agents"), QStringLiteral("M"),
                                        QStringLiteral("0"));
  const QCommandLineOption replayOption(QStringLiteral("hand-replay"), QStringLiteral("recording"), QStringLiteral("FILE"));
  parser.addOptions({cardsOption, groupsOption, replayOption});
  parser.addHelpOption();
  parser.process(app);
  const int cards = std::clamp(parser.value(cardsOption).toInt(), 0, 200);
  const int groups = std::clamp(parser.value(groupsOption).toInt(), 0, 20);
  std::optional<QByteArray> recording;
  if (parser.isSet(replayOption)) {
    recording = ReplayHandPoseDetector::readRecording(parser.value(replayOption));
    if (!recording) {
      std::fprintf(stderr, "cockpit-picker: cannot read the hand recording %s\n", qPrintable(parser.value(replayOption)));
      return 1;
    }
  }
  if (groups > 0) {
    const QString agent = QCoreApplication::applicationDirPath() + QStringLiteral("/fake_claude");
    if (!QFileInfo(agent).isExecutable()) {
      std::fprintf(stderr, "cockpit-picker: --groups needs the fake agent %s\n", qPrintable(agent));
      return 1;
    }
    AgentLaunch::setClaudePathOverride(agent);
  }

  CockpitStore store;
  int made = 0;
  store.births().pickFolder = [&](const QString&) -> std::optional<QString> {
    const QString folder = home.path() + QStringLiteral("/shell-%1").arg(++made);
    QDir().mkpath(folder);
    return folder;
  };
  for (int i = 0; i < cards; ++i) store.births().newShell();
  for (int i = 0; i < 2 * groups; ++i) {
    const QString folder = home.path() + QStringLiteral("/agent-%1").arg(i + 1);
    QDir().mkpath(folder);
    store.births().openCardIn(folder, CockpitPrefs::Program::agent);
  }

  AppState appState;
  HandEngine hands(recording ? HandEngineBackend::replay(*recording) : HandEngineBackend::standard());
  GestureController gestures;
  SpeechRecognizer speech;
  LoupeModel loupe;
  PromptOverlayController prompt;
  StandaloneRuntimeParts parts;
  CockpitPickerController& picker = parts.picker;
  picker.storeProvider = [&store] { return &store; };
  picker.composited = [] { return CompositorWatch::shared().isActive(); };
  picker.captureStill = [](std::function<void(std::optional<QImage>)> done) { CaptureService::captureScreen({}, std::move(done)); };
  const std::shared_ptr<const MonotonicClock> clock = systemMonotonicClock();
  picker.clock = [clock] { return clockSeconds(*clock); };
  const std::unique_ptr<RuntimeCoordinator> runtime =
      parts.make(&appState, &hands, &gestures, &speech, [](const QString&) { return std::optional<QString>(); }, &loupe, &prompt);

  // The decision keys from every application, wired as the app wires them.
  X11KeyInputLayer x11Keys;
  DecisionKeyInterceptor decisionKeys(&x11Keys, [clock] { return clockSeconds(*clock); });
  decisionKeys.onKey = [&](DecisionKey key) { return runtime->handleDecisionKey(key); };
  decisionKeys.onDigitDown = [&](int digit) { return runtime->beginDigitPress(digit); };
  decisionKeys.onDigitUp = [&](int digit, double heldFor) { return digitReleaseRule(*runtime, digit, heldFor); };
  decisionKeys.onCockpitShortcut = [] {};
  decisionKeys.wantedKeys = [&] { return runtime->wantedDecisionKeys(); };
  x11Keys.onEscapeNotice = [&picker] { picker.escapeNoticed(); };
  runtime->onTicked = [&] { decisionKeys.refreshGrabs(); };
  decisionKeys.start();
  if (recording) hands.start(false);
  runtime->start();

  int status = 0;
  auto finish = [&](const QString& line) {
    say(line);
    decisionKeys.refreshGrabs();
    store.terminateAll();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
  };
  auto present = [&] {
    runtime->presentPicker(
        [&](SendDestination destination) {
          if (const QUuid* card = destination.sessionCard())
            finish(QStringLiteral("pick session ") + card->toString(QUuid::WithoutBraces));
          else if (const QString* group = destination.groupId())
            finish(QStringLiteral("pick group ") + *group);
        },
        [&] {
          status = 1;
          finish(QStringLiteral("cancel ") + picker.lastCancelReason());
        });
    if (picker.isOpen()) printLayout(picker, picker.composited());
    decisionKeys.refreshGrabs();
  };
  // The picker opens once every card runs and every agent is resolved (the store's tick resolves
  // them), or after 30 s with what is there.
  QTimer wait;
  int waited = 0;
  QObject::connect(&wait, &QTimer::timeout, [&] {
    if (!cardsReady(store) && ++waited < 150) {
      store.live().resolve();
      return;
    }
    wait.stop();
    groupAgentPairs(store);
    store.live().resolve(present);
  });
  wait.start(200);
  const int code = app.exec();
  return code ? code : status;
}
