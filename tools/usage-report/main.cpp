// Prints the usage history of ~/.claude/projects (or DIR/.claude/projects), which it only reads:
// the aggregates of all time or the last week with the turns and cost of each speed, the latest
// session summaries, or the running token total of one live session.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QTextStream>

#include "kit/paths.h"
#include "usage/session_token_tailer.h"
#include "usage/usage_log_scanner.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

QString money(double value) { return QStringLiteral("$") + QString::number(value, 'f', 2); }
QString money(const std::optional<double>& value) { return value ? money(*value) : QStringLiteral("-"); }

void printAggregates(const UsageAggregates& a) {
  out() << "turns " << a.turns << ", sessions " << a.sessions << ", tokens " << a.totalTokens << " (output "
        << a.totalOutput << ", cache read " << a.totalCacheRead << ", cache writes " << a.cacheWrite5m << " 5m / "
        << a.cacheWrite1h << " 1h), cost " << money(a.totalCost) << " (without cache "
        << money(a.totalCostWithoutCache) << "), unpriced tokens " << a.unpricedTokens << "\n";
  out() << "sub-agents: " << a.subagentTurns << " turns, " << money(a.subagentCost) << "\n";
  out() << "by model:\n";
  for (const UsageSlice& s : a.byModel) out() << "  " << s.label << ": " << s.turns << " turns, " << s.tokens << " tokens, " << money(s.cost) << "\n";
  out() << "by project:\n";
  for (const UsageProjectSlice& p : a.byProject)
    out() << "  " << p.label << ": " << p.turns << " turns, " << p.activeDays << " days, " << money(p.cost) << "\n";
  out() << "sessions by turns:\n";
  for (const UsageSessionBucket& b : a.sessionBuckets)
    out() << "  " << b.label << ": " << b.sessions << " sessions, " << b.turns << " turns, prompt/turn "
          << b.avgPromptPerTurn << ", " << money(b.cost) << "\n";
  out() << "days:\n";
  for (const UsageDayPoint& d : a.daily)
    out() << "  " << d.day.toLocalTime().date().toString(Qt::ISODate) << ": " << d.tokens << " tokens, " << money(d.cost) << "\n";
  out() << "limit hits: " << a.quotaCeilingHits.size() << "\n";
  out() << "closed five-hour windows:\n";
  for (const UsageWindow& w : a.windows)
    out() << "  " << w.start.toLocalTime().toString(Qt::ISODate) << " - " << w.end.toLocalTime().toString(Qt::ISODate)
          << ": " << w.tokens << " tokens\n";
}

// Turns and cost per speed ("standard", "fast"): fast-mode turns cost their model's fast multiple.
void printSpeeds(const UsageLogScanner& scanner, const std::optional<QDateTime>& since) {
  struct Tally {
    qint64 turns = 0;
    double cost = 0;
    qint64 unpriced = 0;
  };
  QMap<QString, Tally> bySpeed;
  for (const UsageTurnRecord& r : scanner.turns()) {
    if (since && r.turn.at() < *since) continue;
    Tally& t = bySpeed[r.turn.speed.text()];
    ++t.turns;
    if (r.turn.cost) t.cost += *r.turn.cost;
    else ++t.unpriced;
  }
  out() << "by speed:\n";
  for (auto it = bySpeed.cbegin(); it != bySpeed.cend(); ++it)
    out() << "  " << it.key() << ": " << it->turns << " turns, " << money(it->cost) << " (" << it->unpriced
          << " turns unpriced)\n";
}

void printSummaries(const QList<SessionSummary>& summaries, int count) {
  for (const SessionSummary& s : summaries.mid(0, count)) {
    out() << s.sessionId << "  " << s.projectLabel << "  " << s.title.value_or(QStringLiteral("(no title)")) << "\n"
          << "  " << s.firstAt.toLocalTime().toString(Qt::ISODate) << " - " << s.lastAt.toLocalTime().toString(Qt::ISODate)
          << ", " << s.turns << " turns, " << s.tokens << " tokens, " << money(s.cost) << "\n";
    for (const SessionSlice& m : s.byModel) out() << "    " << m.label << ": " << m.turns << " turns, " << money(m.cost) << "\n";
    if (!s.mcpCalls.isEmpty())
      out() << "    MCP servers " << s.mcpServers().join(", ") << ", result characters " << s.mcpResultChars << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription("The usage history of the agent's transcripts (read only).");
  parser.addHelpOption();
  const QCommandLineOption home("home", "Read DIR/.claude/projects.", "DIR");
  const QCommandLineOption week("week", "Only the last seven days.");
  const QCommandLineOption sessions("sessions", "Print the latest N session summaries.", "N");
  const QCommandLineOption tail("tail", "Print a live session's running token total.", "SESSION_ID");
  parser.addOptions({home, week, sessions, tail});
  parser.process(app);

  if (parser.isSet(home)) qputenv("HOME", QDir(parser.value(home)).absolutePath().toLocal8Bit());
  if (parser.isSet(tail)) {
    SessionTokenTailer tailer;
    const QString id = parser.value(tail);
    const auto totals = tailer.totals({{id, std::nullopt}}, QDateTime::currentDateTimeUtc());
    if (!totals.contains(id)) {
      QTextStream(stderr) << "no transcript found for session " << id << "\n";
      return 1;
    }
    const SessionTokens t = totals.value(id);
    out() << id << ": " << t.tokens << " tokens"
          << (t.lastAt ? ", last at " + t.lastAt->toLocalTime().toString(Qt::ISODate) : QString()) << "\n";
    return 0;
  }
  UsageLogScanner scanner;
  const std::optional<QDateTime> since =
      parser.isSet(week) ? std::optional(QDateTime::currentDateTimeUtc().addSecs(-604'800)) : std::nullopt;
  const UsageAggregates aggregates = scanner.scan(since);
  if (!scanner.lastScan().enumerated) {
    QTextStream(stderr) << "cannot read " << Paths::home() << "/.claude/projects\n";
    return 1;
  }
  if (parser.isSet(sessions)) {
    bool ok = false;
    const int count = parser.value(sessions).toInt(&ok);
    if (!ok || count < 0) {
      QTextStream(stderr) << "--sessions takes a whole number\n";
      return 2;
    }
    printSummaries(scanner.summaries(since), count);
  } else {
    printAggregates(aggregates);
    printSpeeds(scanner, since);
  }
  out().flush();
  return 0;
}
