#include "groups/edit_extractor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "catalog/cc_transcript.h"
#include "catalog/transcript_chunk.h"

namespace EditExtractor {

namespace {

bool isFileTool(const QString& name) {
  return name == QLatin1String("Edit") || name == QLatin1String("MultiEdit") || name == QLatin1String("Write");
}

}  // namespace

RecentWork recentWork(const QString& sessionId, const std::optional<QDateTime>& since, int maxChanges) {
  RecentWork work;
  const auto path = CCTranscript::resolvePath(std::nullopt, sessionId);
  if (!path || maxChanges <= 0) return work;
  const auto chunk = TranscriptChunk::readTail(*path, kTailBytes);
  if (!chunk) return work;
  const std::optional<qint64> sinceMs = since ? std::optional<qint64>(since->toMSecsSinceEpoch()) : std::nullopt;
  QSet<QString> seen;
  chunk->forEachRecord(TranscriptRecord::ToolCalls, TranscriptChunk::Order::Forward, [&](const TranscriptRecord& record) {
    if (sinceMs && (!record.atMs || *record.atMs < *sinceMs)) return true;
    for (const TranscriptRecord::ToolUse& use : record.toolUses) {
      if (!isFileTool(use.name)) continue;
      const QJsonObject input = QJsonDocument::fromJson(use.input).object();
      const QJsonValue file = input.value(QStringLiteral("file_path"));
      if (!file.isString()) continue;
      const QString name = file.toString();
      work.changes.append(Change{name, input.value(QStringLiteral("old_string")).toString(),
                                 input.value(QStringLiteral("new_string")).toString()});
      if (!seen.contains(name)) {
        seen.insert(name);
        work.files.append(name);
      }
    }
    return true;
  });
  if (work.changes.size() > maxChanges) work.changes = work.changes.mid(work.changes.size() - maxChanges);
  return work;
}

}  // namespace EditExtractor
