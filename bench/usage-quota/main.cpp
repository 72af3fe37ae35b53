// The quota history at its largest: 120 days of one distinct reading a minute (172,800 lines)
// plus 10 % older lines that the load prunes. Prints the load with its rewrite, one poll's
// record + statistics + twelve session windows (median of 100), and QJsonDocument::fromJson of
// the same lines as the reference. Targets: the load under 1 s, a poll under 10 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "usage/quota_history_file.h"
#include "usage/quota_history_stats.h"

namespace {

constexpr int kMinutes = 120 * 24 * 60;

QByteArray generate(const QDateTime& now) {
  QByteArray content;
  const int older = kMinutes / 10;
  for (int i = -older; i < kMinutes; ++i) {
    QuotaSample s;
    s.at = now.addSecs(qint64(i - kMinutes) * 60 + 1);
    s.session = (i % 300) / 3.0;
    s.weekly = (i % 10080) / 100.8;
    s.sessionResetsAt = now.addSecs(qint64(i - kMinutes) * 60 - (i % 300) * 60 + 18000);
    s.weeklyResetsAt = now.addSecs(qint64(i - kMinutes) * 60 - (i % 10080) * 60 + 604800);
    content += s.encode().value() + '\n';
  }
  return content;
}

double milliseconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("usage-quota.jsonl");
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QByteArray content = generate(now);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) return 1;
  file.close();

  QElapsedTimer timer;
  timer.start();
  int parsed = 0;
  for (const QByteArray& line : content.split('\n'))
    if (!line.isEmpty() && QJsonDocument::fromJson(line).isObject()) ++parsed;
  const double reference = milliseconds(timer);

  QuotaHistoryFile history(path);
  timer.restart();
  const qsizetype kept = history.samples(now).size();
  const double load = milliseconds(timer);

  std::vector<double> polls;
  qint64 checksum = 0;  // printed, so the work is kept
  QDateTime at = now;
  for (int i = 0; i < 100; ++i) {
    at = at.addSecs(60);
    QuotaSample reading;
    reading.session = 50 + i * 0.1;
    reading.weekly = 60;
    reading.sessionResetsAt = at.addSecs(3600);
    reading.weeklyResetsAt = at.addDays(3);
    timer.restart();
    history.record(reading, at);
    const QuotaHistoryStats stats = history.stats(at);
    const QList<QuotaSessionWindow> windows = history.sessionWindows(12, at);
    polls.push_back(milliseconds(timer));
    checksum += stats.sessionCeilingHits + int(stats.closedCycles.size()) + int(windows.size());
  }
  std::sort(polls.begin(), polls.end());
  out << "lines " << content.count('\n') << ", kept " << kept << " (parsed " << parsed << ")\n";
  out << "QJsonDocument::fromJson of every line: " << reference << " ms\n";
  out << "load with prune rewrite: " << load << " ms (target < 1000)\n";
  out << "poll (record + stats + sessionWindows(12)): median " << polls[polls.size() / 2] << " ms, max "
      << polls.back() << " ms (target < 10); checksum " << checksum << "\n";
  return 0;
}
