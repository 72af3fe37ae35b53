// Times the usage history on a transcript tree, one JSON line per measured phase:
//   bench_usage scan HOME APPEND_FILE   first scan, a scan after one appended line, an unchanged scan
//   bench_usage tailer DIR              20 live 50 MB transcripts: the first call, then one appended line
//   bench_usage aggregate               re-aggregating 200,000 turns
//   bench_usage prune DIR               one transcript past the turn cap: the scan keeps the newest
//                                       kMaxTurns of the last 90 days (exit 1 when it does not)
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "usage/project_labels.h"
#include "usage/session_token_tailer.h"
#include "usage/usage_aggregation.h"
#include "usage/usage_log_scanner.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long peakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Processor time of every thread of the process so far, in ms.
double processorMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (double(usage.ru_utime.tv_sec) + double(usage.ru_stime.tv_sec)) * 1000.0 +
         (double(usage.ru_utime.tv_usec) + double(usage.ru_stime.tv_usec)) / 1000.0;
}

long currentRssKb() {
  QFile status("/proc/self/status");
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

void printScan(const char* phase, double ms, double cpuMs, const UsageLogScanner& scanner) {
  qint64 input = 0, output = 0, creation = 0, read = 0, total = 0;
  for (const UsageTurnRecord& r : scanner.turns()) {
    input += r.input;
    output += r.turn.output;
    creation += r.turn.cacheWrite5m + r.turn.cacheWrite1h;
    read += r.turn.cacheRead;
    total += r.turn.tokens;
  }
  std::printf(
      "{\"phase\":\"%s\",\"wallMs\":%.2f,\"cpuMs\":%.2f,\"peakRssKb\":%ld,\"rssKb\":%ld,\"bytesRead\":%lld,\"filesSeen\":%lld,"
      "\"filesRead\":%lld,\"turns\":%zu,\"input\":%lld,\"output\":%lld,\"cacheCreation\":%lld,\"cacheRead\":%lld,"
      "\"total\":%lld,\"listMs\":%.2f,\"readMs\":%.2f,\"aggregateMs\":%.2f}\n",
      phase, ms, cpuMs, peakRssKb(), currentRssKb(), qlonglong(scanner.lastScan().bytesRead),
      qlonglong(scanner.lastScan().filesSeen), qlonglong(scanner.lastScan().filesRead), scanner.turns().size(),
      qlonglong(input), qlonglong(output), qlonglong(creation), qlonglong(read), qlonglong(total), scanner.lastScan().listMs, scanner.lastScan().readMs,
      scanner.lastScan().aggregateMs);
  std::fflush(stdout);
}

QByteArray assistantLine(const QString& id, const QDateTime& at, int padding) {
  return QStringLiteral(
             "{\"type\":\"assistant\",\"timestamp\":\"%1\",\"requestId\":\"req_%2\",\"message\":{\"id\":\"msg_%2\","
             "\"model\":\"claude-opus-4-8\",\"content\":[{\"type\":\"text\",\"text\":\"%3\"}],\"usage\":{"
             "\"input_tokens\":10,\"output_tokens\":5,\"cache_read_input_tokens\":1000,"
             "\"cache_creation_input_tokens\":0}}}\n")
      .arg(at.toString(Qt::ISODateWithMs), id, QString(padding, QLatin1Char('x')))
      .toUtf8();
}

int scanMode(const QString& home, const QString& appendFile) {
  UsageLogScanner::Options options;
  options.projectsRoot = home + "/.claude/projects";
  options.home = home;
  options.readThreads = qEnvironmentVariableIntValue("BENCH_USAGE_THREADS");
  UsageLogScanner scanner(options);
  auto start = Clock::now();
  double cpu = processorMs();
  scanner.scan(std::nullopt);
  printScan("first", msSince(start), processorMs() - cpu, scanner);

  QFile append(appendFile);
  if (!append.open(QIODevice::Append)) return 1;
  append.write(assistantLine("bench_append", QDateTime::currentDateTimeUtc(), 200));
  append.close();
  start = Clock::now();
  cpu = processorMs();
  scanner.scan(std::nullopt);
  printScan("append", msSince(start), processorMs() - cpu, scanner);

  start = Clock::now();
  cpu = processorMs();
  scanner.scan(std::nullopt);
  printScan("unchanged", msSince(start), processorMs() - cpu, scanner);

  start = Clock::now();
  const UsageAggregates a = scanner.aggregates(std::nullopt, 4);
  std::printf("{\"phase\":\"reaggregate\",\"wallMs\":%.2f,\"turns\":%lld}\n", msSince(start), qlonglong(a.turns));
  return 0;
}

int tailerMode(const QString& dir) {
  // 20 sessions of 50 MB each under DIR/.claude/projects/-live.
  const QString folder = dir + "/.claude/projects/-live";
  QDir().mkpath(folder);
  QList<SessionTokenTailer::Ref> refs;
  const QDateTime base = QDateTime::currentDateTimeUtc().addDays(-1);
  for (int s = 0; s < 20; ++s) {
    const QString path = folder + QString("/live%1.jsonl").arg(s);
    refs.append({QString("live%1").arg(s), path});
    if (QFileInfo(path).size() >= 50'000'000) continue;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    qint64 written = 0;
    for (int i = 0; written < 50'000'000; ++i) {
      const QByteArray line = assistantLine(QString("%1_%2").arg(s).arg(i), base.addSecs(i), 1500);
      file.write(line);
      written += line.size();
    }
  }
  std::vector<qint64> sizes;
  for (const SessionTokenTailer::Ref& ref : refs) sizes.push_back(QFileInfo(ref.transcriptPath.value()).size());
  SessionTokenTailer tailer;
  auto start = Clock::now();
  tailer.totals(refs, QDateTime::currentDateTimeUtc());
  std::printf("{\"phase\":\"tailer-first\",\"wallMs\":%.2f,\"peakRssKb\":%ld,\"bytesRead\":%lld}\n", msSince(start),
              peakRssKb(), qlonglong(tailer.bytesRead()));
  std::vector<double> times;
  for (int round = 0; round < 5; ++round) {
    QFile file(refs[round].transcriptPath.value());
    if (!file.open(QIODevice::Append)) return 1;
    file.write(assistantLine(QString("append_%1").arg(round), QDateTime::currentDateTimeUtc(), 300));
    file.close();
    const qint64 before = tailer.bytesRead();
    start = Clock::now();
    tailer.totals(refs, QDateTime::currentDateTimeUtc());
    times.push_back(msSince(start));
    if (round == 0)
      std::printf("{\"phase\":\"tailer-append-bytes\",\"bytesRead\":%lld}\n", qlonglong(tailer.bytesRead() - before));
  }
  std::sort(times.begin(), times.end());
  std::printf("{\"phase\":\"tailer-append\",\"wallMs\":%.3f}\n", times[times.size() / 2]);
  // Put the files back to their generated size for the next run.
  for (int s = 0; s < refs.size(); ++s) QFile::resize(refs[s].transcriptPath.value(), sizes[std::size_t(s)]);
  return 0;
}

int aggregateMode() {
  std::vector<UsageTurnRecord> turns(200'000);
  const qint64 start = QDateTime::currentDateTimeUtc().addDays(-60).toMSecsSinceEpoch();
  const QStringList models{"claude-opus-4-8", "claude-sonnet-4-5", "claude-haiku-4-5"};
  QStringList projects, sessions;
  for (int i = 0; i < 40; ++i) projects.append(QString("/nowhere/project%1").arg(i));
  for (int i = 0; i < 2000; ++i) sessions.append(QString("session-%1").arg(i));
  for (std::size_t i = 0; i < turns.size(); ++i) {
    UsageTurnRecord& r = turns[i];
    r.turn.atMs = start + qint64(i) * 25'000;
    r.serial = i;
    r.turn.model = models[int(i % 3)];
    r.turn.projectPath = projects[int(i % 40)];
    r.turn.sessionId = sessions[int((i / 100) % 2000)];
    r.turn.tokens = 50'000;
    r.turn.output = 800;
    r.turn.cost = 0.1;
    r.turn.costWithoutCache = 0.4;
    if (i % 4 == 0) r.turn.effort = QStringLiteral("high");
  }
  ProjectLabels labels(QDir::homePath());
  std::vector<double> times;
  for (int round = 0; round < 5; ++round) {
    UsageAggregation::Input input;
    input.turns = &turns;
    input.now = QDateTime::currentDateTimeUtc();
    const auto t0 = Clock::now();
    const UsageAggregates a = UsageAggregation::aggregate(input, labels);
    times.push_back(msSince(t0));
    if (a.turns != 200'000) return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("{\"phase\":\"aggregate-200k\",\"wallMs\":%.2f}\n", times[2]);
  return 0;
}

int pruneMode(const QString& dir) {
  // One turn older than 90 days, then one more young turn than the cap, a millisecond apart.
  const QString folder = dir + "/.claude/projects/-prune";
  QDir().mkpath(folder);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QDateTime base = now.addDays(-1);
  QFile file(folder + "/prune.jsonl");
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  file.write(assistantLine("old", now.addDays(-91), 0));
  for (qint64 i = 0; i <= UsageLogScanner::kMaxTurns; ++i) file.write(assistantLine(QString::number(i), base.addMSecs(i), 0));
  file.close();
  UsageLogScanner::Options options;
  options.projectsRoot = dir + "/.claude/projects";
  options.home = dir;
  UsageLogScanner scanner(options);
  const auto start = Clock::now();
  scanner.scan(std::nullopt);
  const double ms = msSince(start);
  const auto& turns = scanner.turns();
  const bool kept = qint64(turns.size()) == UsageLogScanner::kMaxTurns &&
                    turns.front().atMs() == base.toMSecsSinceEpoch() + 1 &&
                    turns.back().atMs() == base.toMSecsSinceEpoch() + UsageLogScanner::kMaxTurns;
  std::printf("{\"phase\":\"prune-cap\",\"wallMs\":%.2f,\"turns\":%zu,\"kept\":%s}\n", ms, turns.size(),
              kept ? "true" : "false");
  return kept ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 4 && args[1] == "scan") return scanMode(args[2], args[3]);
  if (args.size() >= 3 && args[1] == "tailer") return tailerMode(args[2]);
  if (args.size() >= 2 && args[1] == "aggregate") return aggregateMode();
  if (args.size() >= 3 && args[1] == "prune") return pruneMode(args[2]);
  std::fprintf(stderr, "usage: bench_usage scan HOME APPEND_FILE | tailer DIR | aggregate | prune DIR\n");
  return 2;
}
