#include "usage/session_token_tailer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "catalog/cc_transcript.h"
#include "transcripts/turn_usage.h"

namespace {

struct FileIdentity {
  bool exists = false;
  qint64 size = 0;
  quint64 device = 0;
  quint64 inode = 0;
};

FileIdentity identityOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, qint64(st.st_size), quint64(st.st_dev), quint64(st.st_ino)};
}

}  // namespace

size_t qHash(const SessionTokenTailer::Ref& ref, size_t seed) {
  return qHashMulti(seed, ref.sessionId, ref.transcriptPath.value_or(QString()), ref.transcriptPath.has_value());
}

QStringList SessionTokenTailer::arquivos(const QString& main) {
  QStringList files{main};
  QString folder = main;
  if (folder.endsWith(QLatin1String(".jsonl"))) folder.chop(6);
  const QDir subagents(folder + QStringLiteral("/subagents"));
  for (const QString& name : subagents.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted))
    if (name.endsWith(QLatin1String(".jsonl"))) files.append(subagents.filePath(name));
  return files;
}

bool SessionTokenTailer::encolheu(const Cursor& cursor, const QStringList& arquivos) {
  for (const QString& file : arquivos) {
    const auto state = cursor.files.constFind(file);
    if (state == cursor.files.constEnd() || state->offset <= 0) continue;
    const FileIdentity now = identityOf(file);
    // A vanished file reads as size 0; a replaced one (another inode) counts as shrunk too.
    if (now.size < state->offset || (now.exists && (now.inode != state->inode || now.device != state->device)))
      return true;
  }
  return false;
}

void SessionTokenTailer::consumir(const QString& file, Cursor& cursor) {
  const int fd = TranscriptLineReader::open(file);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return;
  }
  FileState& state = cursor.files[file];
  const qint64 end = qint64(st.st_size);
  if (state.offset >= end) {
    ::close(fd);
    return;
  }
  // Counted into copies first: a read error leaves the cursor as it was.
  SiblingWindow seen = cursor.seen;
  qint64 tokens = 0;
  std::optional<qint64> lastAt;
  const TranscriptLineReader::Result read =
      reader_.read(fd, state.offset, end, [&](std::string_view line, std::size_t readable, qint64) {
        const TranscriptTokenScan::LineCount c = scan_.readLine(line, readable, seen);
        tokens = TurnUsage::addClamped(tokens, c.tokens);
        if (c.atMs && (!lastAt || *c.atMs > *lastAt)) lastAt = c.atMs;
      });
  ::close(fd);
  bytesRead_ += read.bytesRead;
  if (!read.ok) return;
  cursor.seen = std::move(seen);
  cursor.tokens = TurnUsage::addClamped(cursor.tokens, tokens);
  if (lastAt && (!cursor.lastAtMs || *lastAt > *cursor.lastAtMs)) cursor.lastAtMs = lastAt;
  state.offset = read.end;
  state.device = quint64(st.st_dev);
  state.inode = quint64(st.st_ino);
}

QHash<QString, SessionTokens> SessionTokenTailer::totals(const QList<Ref>& refs, const QDateTime& now) {
  QSet<QString> asked;
  for (const Ref& ref : refs) asked.insert(ref.sessionId);
  for (auto it = cursors_.begin(); it != cursors_.end();) it = asked.contains(it.key()) ? std::next(it) : cursors_.erase(it);

  QHash<QString, SessionTokens> result;
  for (const Ref& ref : refs) {
    Cursor& cursor = cursors_[ref.sessionId];
    if (!cursor.path) {
      if (cursor.resolvedAt && cursor.resolvedAt->msecsTo(now) < kResolveRetrySeconds * 1000) continue;
      cursor.resolvedAt = now;
      cursor.path = CCTranscript::resolvePath(ref.transcriptPath, ref.sessionId);
      if (!cursor.path) continue;
    }
    const QStringList files = arquivos(*cursor.path);
    if (encolheu(cursor, files)) {
      cursor.files.clear();
      cursor.tokens = 0;
      cursor.lastAtMs.reset();
      cursor.seen = SiblingWindow();
    }
    for (const QString& file : files) consumir(file, cursor);
    SessionTokens tokens;
    tokens.tokens = cursor.tokens;
    if (cursor.lastAtMs) tokens.lastAt = QDateTime::fromMSecsSinceEpoch(*cursor.lastAtMs, Qt::UTC);
    result.insert(ref.sessionId, tokens);
  }
  return result;
}
