// Pieces of the conflict tests: a detector on a test clock with its memory file in the test's
// folder, summaries, and transcripts where the agent keeps them.
#pragma once

#include <QDir>
#include <QJsonObject>
#include <memory>

#include "group_test_support.h"
#include "groups/conflict_detector.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

namespace conflicttest {

inline SessionSummary summary(const QString& id, const QDateTime& lastAt, const QStringList& files) {
  SessionSummary s;
  s.sessionId = id;
  s.lastAt = lastAt;
  for (const QString& file : files) s.filesTouched.insert(file, 1);
  return s;
}

// A session id no other test uses: transcript paths are remembered per id for the whole process.
inline QString uniqueId(const QString& stem) {
  static int counter = 0;
  return stem + QStringLiteral("-%1").arg(++counter);
}

inline QString transcriptPath(const QString& sessionId) {
  const QString folder = testenv::home() + QStringLiteral("/.claude/projects/-conflicts");
  QDir().mkpath(folder);
  return folder + u'/' + sessionId + QStringLiteral(".jsonl");
}

inline QByteArray editOf(const QString& file, const QString& oldText, const QString& newText) {
  return transcripts::toolCall(QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("t"), QStringLiteral("Edit"),
                               QJsonObject{{"file_path", file}, {"old_string", oldText}, {"new_string", newText}});
}

class DetectorFixture {
 public:
  DetectorFixture() { make(); }

  void make() {
    ConflictDetector::Options options;
    options.now = clock.function();
    options.announcedFile = memoryFile;
    detector = std::make_unique<ConflictDetector>(options);
  }

  QDateTime now() const { return *clock.now; }
  QDateTime ago(qint64 seconds) const { return now().addSecs(-seconds); }

  grouptest::TestClock clock;
  QString folder = grouptest::freshRoot(uniqueId(QStringLiteral("conflicts")));
  QString memoryFile = folder + QStringLiteral("/conflict-announced.json");
  std::unique_ptr<ConflictDetector> detector;
};

}  // namespace conflicttest
