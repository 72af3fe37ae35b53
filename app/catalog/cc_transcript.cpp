// Transcript paths, the widening tail scan, timestamps and record texts. The queries live in
// cc_transcript_turns.cpp and cc_transcript_cache.cpp.
#include "catalog/cc_transcript.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include "catalog/read_cache.h"
#include "kit/debug_log.h"
#include "kit/paths.h"

std::optional<QString> CCTranscript::resolvePath(const std::optional<QString>& transcriptPath,
                                                 const QString& sessionId) {
  ReadCache& cache = ReadCache::shared();
  if (transcriptPath && !transcriptPath->isEmpty() && QFileInfo(*transcriptPath).isFile()) {
    cache.rememberPath(sessionId, *transcriptPath);
    return transcriptPath;
  }
  // A remembered path counts only while it still names a file; a deleted transcript is forgotten
  // and searched for again.
  if (auto known = cache.rememberedPath(sessionId)) {
    if (QFileInfo(*known).isFile()) return known;
    cache.forgetPath(sessionId);
  }
  // A session id names a file: an id that could leave the projects folder names none.
  if (sessionId.isEmpty() || sessionId.contains(QLatin1Char('/')) ||
      sessionId == QLatin1String("..") || sessionId == QLatin1String("."))
    return std::nullopt;
  const QDir projects(QDir(Paths::home()).filePath(QStringLiteral(".claude/projects")));
  if (!projects.exists()) return std::nullopt;
  const QString fileName = sessionId + QStringLiteral(".jsonl");
  // The file system's own order: listing once per resolved id stays cheap on large folders.
  const QStringList folders =
      projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
  for (const QString& folder : folders) {
    const QString candidate = projects.filePath(folder + QLatin1Char('/') + fileName);
    if (QFileInfo(candidate).isFile()) {
      cache.rememberPath(sessionId, candidate);
      return candidate;
    }
  }
  return std::nullopt;
}

QString CCTranscript::likelyPath(const QString& cwd, const QString& sessionId) {
  QString folder = cwd;
  for (QChar& c : folder) {
    const char16_t u = c.unicode();
    if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))) c = QLatin1Char('-');
  }
  return QDir(Paths::home()).filePath(QStringLiteral(".claude/projects/") + folder + QLatin1Char('/') + sessionId +
                                      QStringLiteral(".jsonl"));
}

void CCTranscript::scanWindows(const QString& path, qint64 from, qint64 upTo,
                               const std::function<bool(const TranscriptChunk&, bool)>& parse) {
  if (path.isEmpty()) return;
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  QElapsedTimer clock;
  clock.start();
  const qint64 length = ::lseek(fd, 0, SEEK_END);
  qint64 window = std::max<qint64>(from, 1);
  std::optional<bool> found;  // set when the scan ends with a diagnostic event
  std::size_t lastRead = 0;
  while (length >= 0) {
    const auto chunk = TranscriptChunk::readFrom(fd, window < length ? length - window : 0);
    if (!chunk) break;
    lastRead = chunk->size();
    const bool reachedStart = window >= length;
    if (parse(*chunk, reachedStart)) {
      if (window > from) found = true;
      break;
    }
    if (reachedStart || window >= upTo) {
      found = false;
      break;
    }
    window = std::min(window * 4, upTo);
  }
  ::close(fd);
  if (!found) return;
  DebugLog::event(QStringLiteral("transcript_tail_scan"),
                  {{QStringLiteral("arquivo"), QFileInfo(path).fileName()},
                   {QStringLiteral("lidos"), QString::number(lastRead)},
                   {QStringLiteral("ms"), QString::number(clock.elapsed())},
                   {QStringLiteral("achou"), *found ? QStringLiteral("sim") : QStringLiteral("nao")}});
}

std::optional<QDateTime> CCTranscript::parseTS(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QByteArray utf8 = text->toUtf8();
  const auto ms = TranscriptRecord::parseTimestamp(std::string_view(utf8.constData(), utf8.size()));
  if (!ms) return std::nullopt;
  return moment(*ms);
}

QDateTime CCTranscript::moment(qint64 msecs) { return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC); }

QString CCTranscript::userText(const TranscriptRecord& record) { return record.userText; }

QStringList CCTranscript::subagentTranscripts(const QString& path) {
  if (!path.endsWith(QLatin1String(".jsonl"))) return {};
  const QDir folder(path.left(path.size() - 6) + QStringLiteral("/subagents"));
  if (!folder.exists()) return {};
  QStringList files;
  for (const QString& name : folder.entryList({QStringLiteral("agent-*.jsonl")}, QDir::Files, QDir::Name))
    files.append(folder.filePath(name));
  return files;
}

QList<CCTranscript::ToolDecision> CCTranscript::decisionsWithoutHook(const QString& path, qint64 tailBytes) {
  QList<ToolDecision> decisions;
  const auto chunk = TranscriptChunk::readTail(path, tailBytes);
  if (!chunk) return decisions;
  QHash<QString, TranscriptRecord::ToolUse> calls;
  chunk->forEachRecord(TranscriptRecord::ToolCalls, TranscriptChunk::Order::Forward, [&](const TranscriptRecord& r) {
    if (r.isSidechain) return true;
    if (r.isAssistant())
      for (const TranscriptRecord::ToolUse& use : r.toolUses) calls.insert(use.id, use);
    if (!r.isUser() || !r.permissionSource || *r.permissionSource == QLatin1String("hook") || !r.atMs)
      return true;
    for (const QString& id : r.toolResultIds) {
      const auto call = calls.constFind(id);
      if (call != calls.constEnd()) decisions.append({call->name, call->input, r.permissionDecision, *r.permissionSource, *r.atMs});
    }
    return true;
  });
  return decisions;
}
