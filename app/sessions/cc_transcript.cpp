#include "sessions/cc_transcript.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <mutex>

#include "support/paths.h"

namespace {

std::mutex g_pathsMutex;
QHash<QString, QString> g_pathsBySession;

}  // namespace

std::optional<QString> CCTranscript::resolvePath(const std::optional<QString>& transcriptPath,
                                                 const QString& sessionId) {
  if (transcriptPath && !transcriptPath->isEmpty() && QFileInfo(*transcriptPath).isFile()) {
    std::lock_guard lock(g_pathsMutex);
    g_pathsBySession.insert(sessionId, *transcriptPath);
    return transcriptPath;
  }
  {
    std::lock_guard lock(g_pathsMutex);
    const auto it = g_pathsBySession.constFind(sessionId);
    if (it != g_pathsBySession.constEnd()) return *it;
  }
  if (sessionId.isEmpty()) return std::nullopt;
  const QDir projects(QDir(Paths::home()).filePath(QStringLiteral(".claude/projects")));
  const QString fileName = sessionId + QStringLiteral(".jsonl");
  const QStringList folders = projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& folder : folders) {
    const QString candidate = projects.filePath(folder + QLatin1Char('/') + fileName);
    if (QFileInfo(candidate).isFile()) {
      std::lock_guard lock(g_pathsMutex);
      g_pathsBySession.insert(sessionId, candidate);
      return candidate;
    }
  }
  return std::nullopt;
}

std::optional<QString> CCTranscript::sessionTitle(const QString& path, qint64 tailBytes) {
  // Least form until the tail reader lands: no title is known.
  Q_UNUSED(path);
  Q_UNUSED(tailBytes);
  return std::nullopt;
}
