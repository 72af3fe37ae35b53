#include "groups/edit_extractor.h"

#include <QSet>

#include "catalog/cc_transcript.h"
#include "groups/transcript_edits.h"
#include "transcripts/transcript_record.h"

namespace EditExtractor {

namespace {

std::optional<TranscriptEdits> readEdits(const QString& sessionId) {
  const auto path = CCTranscript::resolvePath(std::nullopt, sessionId);
  if (!path) return std::nullopt;
  TranscriptEdits edits(*path);
  if (!edits.update()) return std::nullopt;
  return edits;
}

}  // namespace

RecentWork recentWork(const TranscriptEdits& edits, const std::optional<QDateTime>& since, int maxChanges) {
  RecentWork work;
  const std::optional<qint64> sinceMs = since ? std::optional<qint64>(since->toMSecsSinceEpoch()) : std::nullopt;
  QSet<QString> seen;
  edits.forEachUse([&](const TranscriptEdits::Use& use) {
    if (sinceMs && (!use.atMs || *use.atMs < *sinceMs)) return;
    if (!seen.contains(use.file)) {
      seen.insert(use.file);
      work.files.append(use.file);
    }
    work.changes.append(use.changes);
  });
  const qsizetype keep = std::max(0, maxChanges);
  if (work.changes.size() > keep) work.changes = work.changes.mid(work.changes.size() - keep);
  return work;
}

RecentWork recentWork(const QString& sessionId, const std::optional<QDateTime>& since, int maxChanges) {
  const auto edits = readEdits(sessionId);
  return edits ? recentWork(*edits, since, maxChanges) : RecentWork{};
}

std::optional<QStringList> inserted(const TranscriptEdits& edits, const QString& filePath) {
  QStringList texts;
  bool wroteWhole = false;
  edits.forEachUse([&](const TranscriptEdits::Use& use) {
    if (use.file != filePath) return;
    if (use.write) wroteWhole = true;
    texts.append(use.inserted);
  });
  if (wroteWhole || texts.isEmpty()) return std::nullopt;
  return texts;
}

std::optional<QStringList> inserted(const QString& sessionId, const QString& filePath) {
  const auto edits = readEdits(sessionId);
  return edits ? inserted(*edits, filePath) : std::nullopt;
}

std::optional<QDateTime> timestamp(const QJsonObject& record) {
  const QJsonValue value = record.value(QLatin1String("timestamp"));
  if (!value.isString()) return std::nullopt;
  const auto ms = TranscriptRecord::parseTimestamp(value.toString().toStdString());
  if (!ms) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}

}  // namespace EditExtractor
