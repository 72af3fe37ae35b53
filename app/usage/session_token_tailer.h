// Running token totals of a few live agent sessions, reading only what was appended to their
// transcripts (and their sub-agent files) since the previous call. Not thread-safe: one thread
// uses a tailer at a time (SessionTokenTailerWorker gives it its own).
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "usage/session_tokens.h"
#include "usage/sibling_window.h"
#include "usage/transcript_line_reader.h"
#include "usage/transcript_token_scan.h"

class SessionTokenTailer {
 public:
  static constexpr qint64 kResolveRetrySeconds = 10;

  struct Ref {
    QString sessionId;
    std::optional<QString> transcriptPath;
    bool operator==(const Ref&) const = default;
  };

  // The totals of the sessions whose transcript was found, keyed by session id. Sessions not
  // among `refs` are forgotten.
  QHash<QString, SessionTokens> totals(const QList<Ref>& refs, const QDateTime& now);

  // Bytes read by all calls so far.
  qint64 bytesRead() const { return bytesRead_; }

 private:
  struct FileState {
    qint64 offset = 0;
    quint64 device = 0;
    quint64 inode = 0;
  };
  struct Cursor {
    std::optional<QString> path;
    std::optional<QDateTime> resolvedAt;
    QHash<QString, FileState> files;
    qint64 tokens = 0;
    std::optional<qint64> lastAtMs;
    SiblingWindow seen;
  };

  static QStringList arquivos(const QString& main);
  static bool encolheu(const Cursor& cursor, const QStringList& arquivos);
  void consumir(const QString& file, Cursor& cursor);

  QHash<QString, Cursor> cursors_;
  TranscriptLineReader reader_;
  TranscriptTokenScan scan_;
  qint64 bytesRead_ = 0;
};

size_t qHash(const SessionTokenTailer::Ref& ref, size_t seed = 0);
