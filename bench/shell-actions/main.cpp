// bench_shell_actions: one agent Stop as the hook state hands it to the shell, on the main thread:
// the stop reaction with the real relay pipeline over 40 agent cards, 10 of them linked below the
// stopping one, a 50 MB transcript, the cockpit store's finish notice and cache bar, against the
// hook state's own handling with no stop handler, in the same run. Also setMode(acceptEdits) over
// 50 cards: the time to type "/plan" and schedule the 150 mode-cycle presses.
// Prints medians and worst times; the stop should cost under 1 ms above the baseline at the
// median, read no transcript byte on the main thread, and the mode change stay under 2 ms.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "catalog/cc_transcript.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/finish_notices.h"
#include "decisions/app_state.h"
#include "kit/background_call.h"
#include "kit/toaster.h"
#include "live/session_pipeline.h"
#include "shell/actions/agent_commands.h"
#include "shell/actions/stop_reaction.h"

namespace {

std::atomic<qint64> mainThreadTranscriptReads{0};

struct Figures {
  double median = 0;
  double worst = 0;
};

Figures figuresOf(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

QString writeTranscript(qint64 bytes) {
  const QString path = QDir::homePath() + QStringLiteral("/big.jsonl");
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  const QByteArray line = R"({"type":"user","message":{"role":"user","content":"filler line of a long session"}})" "\n";
  const QByteArray block = line.repeated(int((1 << 20) / line.size()));
  while (file.size() < bytes) file.write(block);
  file.write(R"({"type":"assistant","timestamp":"2026-12-27T10:00:00.000Z","uuid":"a1","message":{"role":"assistant","model":"m","id":"msg_1","content":[{"type":"text","text":"The answer is 42."}]}})" "\n");
  return path;
}

// The relay over synthetic cards: 40 cards, the first linked to the next ten, each addressable.
void connectPipeline(SessionPipeline& pipeline, const QList<SessionPipeline::Card>& cards, const QString& socket,
                     int& sent) {
  pipeline.cards = [cards] { return cards; };
  pipeline.resolved = [socket](const QUuid& id) -> std::optional<LiveSession> {
    LiveSession live;
    live.sessionId = QStringLiteral("s-") + id.toString(QUuid::WithoutBraces);
    live.pid = 1;
    live.messagingSocketPath = socket;  // any existing file: the messenger is replaced below
    return live;
  };
  pipeline.downstream = [cards](const QUuid& id) { return id == cards.first().id ? cards.mid(1, 10) : QList<SessionPipeline::Card>{}; };
  pipeline.resolveTranscript = [](const std::optional<QString>& path, const QString&) { return path; };
  pipeline.latestAnswer = [](const QString& path) {
    if (QThread::currentThread() == qApp->thread()) mainThreadTranscriptReads += SessionPipeline::kAnswerTailBytes;
    return CCTranscript::latestAssistantText(path, std::nullopt, SessionPipeline::kAnswerTailBytes);
  };
  pipeline.readAnswer = [](SessionPipeline::AnswerRead read, std::function<void(std::optional<QString>)> done) {
    BackgroundCall::run<std::optional<QString>>(qApp, std::move(read), std::move(done));
  };
  pipeline.send = [&sent](const QString&, const LiveSession&) {
    ++sent;
    return SessionMessenger::Result{};
  };
}

void settle() {
  QElapsedTimer waited;
  waited.start();
  while ((BackgroundCall::running.load() > 0 || waited.elapsed() < 5) && waited.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  const QString transcript = writeTranscript(50LL << 20);
  CockpitStore store;
  AppState state;
  QList<SessionPipeline::Card> cards;
  for (int i = 0; i < 40; ++i) cards.append({QUuid::createUuid(), QStringLiteral("card %1").arg(i), QDir::homePath()});
  SessionPipeline pipeline;
  int sent = 0;
  connectPipeline(pipeline, cards, transcript, sent);
  const QString stopping = QStringLiteral("s-") + cards.first().id.toString(QUuid::WithoutBraces);
  StopReaction reaction(StopReaction::Steps{
      [](const StopInfo&, std::function<void()> fallback) { fallback(); }, [] {},
      [&](const QString& id, const std::optional<QString>& path) { pipeline.handleStop(id, path); },
      [&](const QString& id, const QString& path) { store.finishNotices().agentFinished(id, path); },
      [&](const QString& id, const QString& path) { store.cacheBars().armCacheBarFromTranscript(id, path); },
      [](const QString&) {}});

  std::vector<double> baseline, withShell;
  for (int round = 0; round < rounds; ++round) {
    const StopInfo info{stopping, QDir::homePath(), transcript};
    QElapsedTimer clock;
    clock.start();
    state.clearPendingsResolvedNatively(info.sessionId);
    baseline.push_back(clock.nsecsElapsed() / 1e6);
    clock.restart();
    state.clearPendingsResolvedNatively(info.sessionId);
    reaction.handleCCStopped(info);
    withShell.push_back(clock.nsecsElapsed() / 1e6);
    settle();
    // Each round relays a new answer: the pipeline never sends the same answer twice.
    pipeline = SessionPipeline();
    connectPipeline(pipeline, cards, transcript, sent);
  }
  const Figures base = figuresOf(baseline), shell = figuresOf(withShell);
  std::printf("stop, hook state alone:   median %.3f ms, worst %.3f ms\n", base.median, base.worst);
  std::printf("stop, with the reaction:  median %.3f ms, worst %.3f ms (%.3f ms above)\n", shell.median, shell.worst,
              shell.median - base.median);
  std::printf("relayed messages: %d (10 per stop expected: %d)\n", sent, 10 * rounds);
  std::printf("transcript bytes read on the main thread: %lld\n", static_cast<long long>(mainThreadTranscriptReads.load()));

  QList<AgentTarget> targets;
  for (int i = 0; i < 50; ++i) {
    const QUuid id = QUuid::createUuid();
    targets.append(AgentTarget{id.toString(), QStringLiteral("card"), QDir::homePath(), AgentTarget::Route::cockpit(id), {}});
  }
  int typed = 0;
  AgentCommands commands(AgentCommands::Seams{
      [](std::function<void(SendDestination)> onPick) { onPick(SendDestination::group(QStringLiteral("g"))); },
      [&](const SendDestination&) { return targets; }, [](const QUuid&) { return false; },
      [&](const QString&, const AgentTarget&, bool, bool) {
        ++typed;
        return true;
      },
      [] { return false; }, [](const QString&) {}});
  std::vector<double> modes;
  for (int round = 0; round < 20; ++round) {
    QElapsedTimer clock;
    clock.start();
    commands.setMode(PermissionMode::acceptEdits);
    modes.push_back(clock.nsecsElapsed() / 1e6);
    QElapsedTimer waited;
    waited.start();
    while (typed < (round + 1) * 200 && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    Toaster::shared().dismissCurrent();
  }
  const Figures mode = figuresOf(modes);
  std::printf("setMode(acceptEdits) over 50 cards: median %.3f ms, worst %.3f ms; keys typed %d (200 per round)\n",
              mode.median, mode.worst, typed);
  return 0;
}
