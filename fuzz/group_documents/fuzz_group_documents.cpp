// Feeds arbitrary bytes to the readers of a work group's files: split in two as an EVENTS.md and
// an event text, and whole as the group index and the lease file. A valid events log stays valid
// UTF-8 and, once trimmed, holds at most 301 lines with one marker after its first four; a read
// never gives more than 8000 characters after its prefix.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "../fuzz_qt_app.h"
#include "groups/group_documents.h"
#include "groups/lease_store.h"
#include "groups/work_group.h"
#include "kit/text/graphemes.h"
#include "kit/text/utf8.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const QTemporaryDir& folder() {
  static QTemporaryDir dir;
  static const bool made = QDir().mkpath(dir.path() + QStringLiteral("/g"));
  (void)made;
  return dir;
}

void put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

void events(const QByteArray& log, const QByteArray& text) {
  GroupDocuments docs(folder().path(), [] { return QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC); });
  const QString path = docs.path(GroupDoc::events, QStringLiteral("g"));
  put(path, log);
  const bool wasValid = Utf8::isValid(log);
  const bool wrote = docs.recordEvent(QString::fromUtf8(text), QStringLiteral("g"));
  QFile file(path);
  check(file.open(QIODevice::ReadOnly));
  const QByteArray after = file.readAll();
  if (!wasValid) check(after == log);
  if (wrote && Utf8::isValid(text)) {
    check(Utf8::isValid(after));
    const QStringList lines = QString::fromUtf8(after).split(u'\n');
    const QString marker = QStringLiteral("\u2026(older entries removed)");
    // More than 300 lines before the new one: this write trimmed.
    if (log.count('\n') >= 300) {
      check(lines.size() <= 301);
      check(lines.mid(4).count(marker) == 1);
    }
  }
  const QString read = docs.read(GroupDoc::events, QStringLiteral("g"));
  const QString prefix = QStringLiteral("\u2026(truncated)\n");
  if (read.startsWith(prefix)) check(Graphemes::count(read.mid(prefix.size())) <= GroupDocuments::kMaxCharacters);
}

void indexAndLeases(const QByteArray& bytes) {
  for (const QJsonValue& item : QJsonDocument::fromJson(bytes).array())
    if (const auto group = WorkGroup::fromJson(item)) check(WorkGroup::fromJson(group->toJson()) == group);
  const QString leases = folder().path() + QStringLiteral("/leases.json");
  put(leases, bytes);
  LeaseStore store(leases, [] { return QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC); });
  for (const Lease& lease : store.leases()) check(Lease::fromJson(lease.toJson()) == lease);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::ensureQtApp();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype cut = bytes.indexOf('\0');
  events(cut < 0 ? bytes : bytes.left(cut), cut < 0 ? QByteArray("event") : bytes.mid(cut + 1));
  indexAndLeases(bytes);
  return 0;
}
