// Prints what the transcript readers see in one session's transcript: the latest prompt and
// answer, the title, the last messages, the prompt-cache window and the request in flight.
//
//   transcript-probe SESSION_ID        looks under ~/.claude/projects
//   transcript-probe PATH.jsonl        reads that file
//   options: --messages N (default 8)
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include "catalog/cc_transcript.h"
#include "catalog/cc_transcript_reader.h"

namespace {

QTextStream out(stdout);

// Transcript text may hold terminal escapes (command output): shown, never interpreted.
QString visible(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\n' || u == '\t') shown += c;
    else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
      shown += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
    else shown += c;
  }
  return shown;
}

QString orNone(const std::optional<QString>& text) {
  return text ? visible(*text) : QStringLiteral("(none)");
}

QString when(const std::optional<QDateTime>& moment) {
  return moment ? moment->toLocalTime().toString(Qt::ISODateWithMs) : QStringLiteral("(none)");
}

void printWindow(const char* label, const CacheWindow& w) {
  out << label << ": armed " << when(w.armedAt) << ", ttl " << w.ttl << " s, prefix "
      << w.prefixTokens << " (read " << w.readTokens << "), model "
      << (w.model.isEmpty() ? QStringLiteral("(none)") : visible(w.model)) << ", last in/out "
      << w.lastInput << "/" << w.lastOutput;
  if (w.invalidatedBy) out << ", invalidated by " << *w.invalidatedBy;
  if (w.modelAfterSwitch) out << " -> " << *w.modelAfterSwitch;
  out << "\n";
}

int usage() {
  std::fprintf(stderr, "usage: transcript-probe SESSION_ID|PATH.jsonl [--messages N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  int limit = 8;
  const qsizetype flag = args.indexOf(QStringLiteral("--messages"));
  if (flag >= 0) {
    bool ok = false;
    limit = flag + 1 < args.size() ? args.at(flag + 1).toInt(&ok) : 0;
    if (!ok || limit < 0) return usage();
    args.remove(flag, 2);
  }
  if (args.size() != 1) return usage();

  const QString target = args.first();
  const bool isFile = target.endsWith(QLatin1String(".jsonl")) && QFileInfo(target).isFile();
  const QString sessionId = isFile ? QFileInfo(target).completeBaseName() : target;
  const auto path = CCTranscript::resolvePath(isFile ? std::optional<QString>(target) : std::nullopt,
                                              sessionId);
  if (!path) {
    std::fprintf(stderr, "transcript-probe: no transcript for session %s under ~/.claude/projects\n",
                 qPrintable(sessionId));
    return 1;
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  constexpr qint64 kChunk = 1'048'576;

  out << "transcript: " << *path << " (" << QFileInfo(*path).size() << " bytes)\n";
  out << "title: " << orNone(CCTranscript::sessionTitle(*path, kChunk)) << "\n";
  out << "latest prompt: " << orNone(CCTranscript::latestUserPrompt(*path, kChunk)) << "\n";
  out << "latest answer: " << orNone(CCTranscript::latestAssistantText(*path, std::nullopt, kChunk))
      << "\n";
  const FinishSnapshot finish = CCTranscript::finishSnapshot(*path, 262'144);
  out << "turn started: " << when(finish.turnStart) << ", answered: " << when(finish.at)
      << (finish.isFromThisTurn() ? " (this turn)" : " (not this turn)") << "\n";
  out << "in flight since: "
      << when(CCTranscript::inFlightRequestStart(*path, CCTranscriptReader::kInFlightTail)) << "\n";
  printWindow("cache window", CCTranscript::latestCacheWindow(
                                  *path, now, CCTranscriptReader::kCacheWindowTail, true));
  printWindow("fresh cache window", CCTranscript::latestCacheWindow(
                                        *path, now, CCTranscriptReader::kCacheWindowTail, false));
  out << "birth prefix: "
      << CCTranscript::initialPrefixTokens(*path, CCTranscriptReader::kBirthPrefixHead) << "\n";

  const auto messages = CCTranscript::tailMessages(*path, limit, CCTranscriptReader::kPeekFirstWindow,
                                                   CCTranscriptReader::kPeekUpTo);
  out << "last " << messages.size() << " messages:\n";
  for (const TranscriptMessage& m : messages)
    out << "  [" << when(m.at) << "] " << TranscriptMessage::roleName(m.role) << ": "
        << visible(m.preview()) << "\n";
  out.flush();
  return 0;
}
