// token-race [--json]: ranks the agent sessions running on this machine now, as the fleet's race
// ranks its agent cards: one row per live session (its name, else its id), its tokens counted
// from its transcript. Prints one line per standing (place, tokens, share of the leader, gap,
// name), or with --json one standing's JSON per line.
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QTimeZone>
#include <QUuid>

#include "catalog/cc_transcript.h"
#include "fleet/token_race.h"
#include "live/session_registry.h"
#include "usage/sibling_window.h"
#include "usage/transcript_line_reader.h"
#include "usage/transcript_token_scan.h"

namespace {

std::optional<SessionTokens> tokensOf(const QString& sessionId) {
  const std::optional<QString> path = CCTranscript::resolvePath(std::nullopt, sessionId);
  if (!path) return std::nullopt;
  QFile file(*path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray bytes = file.readAll();
  const qsizetype size = bytes.size();
  bytes.append(QByteArray(qsizetype(TranscriptLineReader::kPadding), '\0'));
  SiblingWindow seen;
  const TranscriptTokenScan::Chunk chunk = TranscriptTokenScan().read(std::string_view(bytes.constData(), size_t(size)), seen);
  SessionTokens tokens{chunk.tokens, std::nullopt};
  if (chunk.lastAtMs) tokens.lastAt = QDateTime::fromMSecsSinceEpoch(*chunk.lastAtMs, QTimeZone::utc());
  return tokens;
}

QString gapText(const RaceDelta& delta) {
  if (delta.kind == RaceDelta::Kind::below) return QStringLiteral("-%1%").arg(delta.percent);
  return delta.caseName();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const bool json = app.arguments().contains(QStringLiteral("--json"));
  QList<FleetRow> rows;
  QHash<QString, SessionTokens> totals;
  for (const LiveSession& live : SessionRegistry().snapshot()) {
    FleetRow row;
    row.cardId = QUuid::createUuidV5(QUuid(), live.sessionId + QString::number(live.pid));
    row.sessionId = live.sessionId;
    row.name = live.name.value_or(live.sessionId);
    row.project = live.cwd.section(u'/', -1);
    row.harness = AgentHarness::claudeCode;
    rows.append(row);
    if (const std::optional<SessionTokens> counted = tokensOf(live.sessionId)) totals.insert(live.sessionId, *counted);
  }
  QTextStream out(stdout);
  const QList<RaceStanding> standings = TokenRace::standings(rows, totals);
  if (standings.isEmpty() && !json) out << "no agent session is running\n";
  for (qsizetype i = 0; i < standings.size(); ++i) {
    const RaceStanding& s = standings[i];
    if (json) {
      out << s.toJson().value_or("{}") << '\n';
      continue;
    }
    out << QStringLiteral("%1. %2 tokens  %3%  %4  %5\n")
               .arg(i + 1)
               .arg(s.tokens ? QString::number(*s.tokens) : QStringLiteral("?"), 12)
               .arg(qRound(s.fraction * 100), 3)
               .arg(gapText(s.delta), -13)
               .arg(s.row.name);
  }
  return 0;
}
