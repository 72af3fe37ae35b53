// bench_tendrel: TendrelContext::profiles over a generated usage history of 200,000 turns in 500
// projects: sessions of 5 to 60 turns starting at random times over 30 days, every turn sorted by
// time as the usage scanner keeps them, so projects and sessions interleave. Prints the time of
// each run and the median; the target is a median under 100 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "tendrel/tendrel_context.h"

namespace {

constexpr int kTurns = 200'000;
constexpr int kProjects = 500;
constexpr int kRuns = 15;

QList<UsageTurn> generate() {
  std::mt19937 random(20);  // fixed seed: every run measures the same history
  std::uniform_int_distribution<int> sessionLength(5, 60);
  std::uniform_int_distribution<qint64> prefix(8'000, 120'000);
  std::uniform_int_distribution<qint64> sessionStart(0, 30 * 86'400);
  const QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
  QList<UsageTurn> turns;
  turns.reserve(kTurns);
  const int perProject = kTurns / kProjects;
  for (int project = 0; project < kProjects; ++project) {
    const QString path = QStringLiteral("/home/user/src/project-%1").arg(project);
    int written = 0;
    for (int session = 0; written < perProject; ++session) {
      const QString id = QStringLiteral("%1-session-%2").arg(project).arg(session);
      const int length = std::min(sessionLength(random), perProject - written);
      const qint64 first = prefix(random);
      const QDateTime begins = start.addSecs(sessionStart(random));
      for (int i = 0; i < length; ++i, ++written) {
        UsageTurn turn;
        turn.setAt(begins.addSecs(qint64(i) * 45));
        turn.model = QStringLiteral("claude-opus-5");
        turn.projectPath = path;
        turn.sessionId = id;
        turn.cacheRead = i == 0 ? 0 : first + 800 * i;
        turn.cacheWrite5m = i == 0 ? first : 800;
        turn.output = 400;
        turn.tokens = turn.cacheRead + turn.cacheWrite5m + turn.output + 20;
        turn.isSubagent = (written % 17) == 0;
        turns.append(turn);
      }
    }
  }
  std::stable_sort(turns.begin(), turns.end(), [](const UsageTurn& a, const UsageTurn& b) { return a.atMs < b.atMs; });
  return turns;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QList<UsageTurn> turns = generate();
  std::printf("tendrel profiles: %lld turns in %d projects\n", qlonglong(turns.size()), kProjects);
  std::vector<double> times;
  qsizetype profiles = 0;
  for (int run = 0; run < kRuns; ++run) {
    QElapsedTimer timer;
    timer.start();
    profiles = TendrelContext::profiles(turns).size();
    times.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::printf("profiles: %lld\n", qlonglong(profiles));
  std::printf("runs (ms):");
  for (const double t : times) std::printf(" %.1f", t);
  std::printf("\nmin %.1f ms, median %.1f ms, max %.1f ms (target: median under 100 ms)\n", sorted.front(),
              sorted[sorted.size() / 2], sorted.back());
  return sorted[sorted.size() / 2] < 100.0 ? 0 : 1;
}
