// bench_store_forks RUNS: the main-thread time of the cockpit store's handoff source and review
// request, in the HOME that run.sh prepares (the fake agent at ~/.local/bin/claude, listening on
// its socket). Two cards run the fake agent in real terminals; the first has 10,000 lines of
// scrollback. Each call is timed RUNS times over a 200 MB transcript and over a 2 MB one whose
// last 4 MiB (all of it for the small one) hold 5,000 edits; the review's clock moves 600 s
// between runs so that every request is sent. Prints medians and their ratio.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_review.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "kit/paths.h"

namespace {

constexpr int kScrollbackLines = 10000;
constexpr int kEdits = 5000;
constexpr qint64 kLarge = 200LL * 1024 * 1024;
constexpr qint64 kSmall = 2LL * 1024 * 1024;

bool waitUntil(const std::function<bool()>& done, int seconds = 120) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

bool tick(CockpitStore& store) {
  bool finished = false;
  store.live().resolve([&finished] { finished = true; });
  return waitUntil([&] { return finished; });
}

// `size` bytes of transcript: user prompts and answers, then 5,000 edits of 500 files in its
// last part, with the latest prompt and answer at the very end.
bool writeTranscript(const QString& path, qint64 size) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QByteArray edits;
  for (int i = 0; i < kEdits; ++i)
    edits += "{\"type\":\"assistant\",\"message\":{\"role\":\"assistant\",\"content\":[{\"type\":\"tool_use\",\"id\":\"t" +
             QByteArray::number(i) + "\",\"name\":\"Edit\",\"input\":{\"file_path\":\"/srv/app/src/file" +
             QByteArray::number(i % 500) + ".cpp\",\"old_string\":\"a\",\"new_string\":\"b\"}}]}}\n";
  const QByteArray tail = "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"the latest prompt\"}}\n"
                          "{\"type\":\"assistant\",\"message\":{\"role\":\"assistant\",\"content\":[{\"type\":\"text\",\"text\":\"the latest answer\"}]}}\n";
  const QByteArray filler = "{\"type\":\"user\",\"message\":{\"role\":\"user\",\"content\":\"" + QByteArray(400, 'p') + "\"}}\n";
  qint64 written = 0;
  const qint64 head = size - edits.size() - tail.size();
  QByteArray block;
  while (block.size() < 1024 * 1024) block += filler;
  while (written + block.size() <= head) written += file.write(block);
  while (written + filler.size() <= head) written += file.write(filler);
  return file.write(edits) == edits.size() && file.write(tail) == tail.size();
}

double medianMs(QList<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.isEmpty() ? 0 : samples[samples.size() / 2];
}

double timeRuns(int runs, const std::function<void()>& call) {
  QList<double> samples;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer timer;
    timer.start();
    call();
    samples.append(double(timer.nsecsElapsed()) / 1e6);
    QCoreApplication::processEvents();
  }
  return medianMs(samples);
}

CockpitSession* pairedAgent(CockpitStore& store, const QString& folder) {
  QDir().mkpath(folder);
  std::optional<QString> picked = folder;
  store.births().pickFolder = [&picked](const QString&) { return std::exchange(picked, std::nullopt); };
  store.births().newSession(AmbrelConfig::off());
  CockpitSession* card = store.registry().sessions().value(0);
  if (!card) return nullptr;
  const QUuid id = card->id();
  if (!waitUntil([&] { return tick(store) && store.live().resolved().contains(id); })) return nullptr;
  return card;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
  CockpitStore store;
  QDateTime now = QDateTime::currentDateTime();
  store.clock = [&now] { return now; };
  store.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  store.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  CockpitSession* origin = pairedAgent(store, Paths::home() + QStringLiteral("/w/api"));
  CockpitSession* reviewer = pairedAgent(store, Paths::home() + QStringLiteral("/w/web"));
  if (!origin || !reviewer) {
    std::fprintf(stderr, "the fake agents did not pair\n");
    return 1;
  }
  origin->terminal()->typeUserText(QStringLiteral("/flood %1").arg(kScrollbackLines * 64), 0.05);
  if (!waitUntil([&] { return origin->boundedTerminalCapture(100000, 10000000).value_or(QString()).contains("flood done"); })) {
    std::fprintf(stderr, "the flood did not finish\n");
    return 1;
  }

  const QString sessionId = store.live().resolved().value(origin->id()).sessionId;
  const QString live = CCTranscript::likelyPath(origin->cwd(), sessionId);
  struct Figures {
    double handoff = 0;
    double capture = 0;
    double review = 0;
  };
  auto measure = [&](qint64 size) {
    Figures figures;
    if (!writeTranscript(live, size)) return figures;
    store.handoffs().handoffSource(*origin);  // the first call finds the file
    figures.handoff = timeRuns(runs, [&] { store.handoffs().handoffSource(*origin); });
    figures.capture = timeRuns(runs, [&] { origin->boundedTerminalCapture(800, 24000); });
    figures.review = timeRuns(runs, [&] {
      now = now.addSecs(600);
      store.review().requestReview(*origin, *reviewer);
    });
    return figures;
  };
  const Figures large = measure(kLarge);
  const Figures small = measure(kSmall);
  std::printf("handoffSource, 10,000 lines of scrollback: 200 MB %.2f ms, 2 MB %.2f ms (ratio %.2f)\n", large.handoff,
              small.handoff, small.handoff > 0 ? large.handoff / small.handoff : 0);
  std::printf("  of which the terminal capture alone: %.2f ms and %.2f ms\n", large.capture, small.capture);
  std::printf("requestReview, 5,000 edits in the last 4 MiB: 200 MB %.2f ms, 2 MB %.2f ms (ratio %.2f)\n", large.review,
              small.review, small.review > 0 ? large.review / small.review : 0);
  store.terminateAll();
  QFile::remove(live);
  return 0;
}
