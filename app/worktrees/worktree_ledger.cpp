#include "worktrees/worktree_ledger.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "kit/bounded_file.h"
#include "worktrees/worktree_changes.h"
#include "kit/atomic_file_writer.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "kit/store_lock.h"
#include "kit/stores/store_folder_watch.h"

namespace {

constexpr qint64 kLedgerFileLimit = 16 * 1024 * 1024;

std::optional<QString>& ledgerFileOverride() {
  static std::optional<QString> path;
  return path;
}

std::optional<WorktreeOrigin> decodeOrigin(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject entry = value.toObject();
  const QJsonValue base = entry.value(QStringLiteral("base"));
  const QJsonValue branch = entry.value(QStringLiteral("branch"));
  const QJsonValue createdAt = entry.value(QStringLiteral("createdAt"));
  const QJsonValue forkedFrom = entry.value(QStringLiteral("forkedFrom"));
  if (!base.isString() || !branch.isString() || !createdAt.isDouble()) return std::nullopt;
  WorktreeOrigin origin{base.toString(), branch.toString(), createdAt.toDouble(), std::nullopt};
  if (forkedFrom.isString()) {
    origin.forkedFrom = forkedFrom.toString();
  } else if (!forkedFrom.isUndefined() && !forkedFrom.isNull()) {
    return std::nullopt;
  }
  return origin;
}

}  // namespace

WorktreeLedger& WorktreeLedger::shared() {
  static WorktreeLedger* instance = [] {
    auto* made = new WorktreeLedger;
    made->followOtherWriters();
    return made;
  }();
  return *instance;
}

void WorktreeLedger::setFileOverride(const std::optional<QString>& path) { ledgerFileOverride() = path; }

QString WorktreeLedger::file() {
  if (ledgerFileOverride()) return *ledgerFileOverride();
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("worktrees.json"));
}

WorktreeLedger::WorktreeLedger(QObject* parent) : QObject(parent) {
  const StoreLock guard(file());
  load();
}

void WorktreeLedger::followOtherWriters() {
  StoreFolderWatch::follow(this, file(), [this] { reloadIfReplaced(); });
}

void WorktreeLedger::reloadIfReplaced() {
  if (FileStamp::of(file()) == stamp_) return;
  const QMap<QString, WorktreeOrigin> before = origins_;
  load();
  if (origins_ != before) Q_EMIT originsChanged();
}

std::optional<WorktreeOrigin> WorktreeLedger::origin(const QString& path) const {
  const auto found = origins_.constFind(Paths::canonical(path));
  if (found == origins_.constEnd()) return std::nullopt;
  return *found;
}

void WorktreeLedger::record(const QString& path, const QString& base, const QString& branch,
                            const std::optional<QString>& forkedFrom) {
  const double now = WorktreeOrigin::referenceSeconds(QDateTime::currentDateTimeUtc());
  change([&]() -> std::optional<QMap<QString, WorktreeOrigin>> {
    QMap<QString, WorktreeOrigin> next = origins_;
    next.insert(Paths::canonical(path), WorktreeOrigin{base, branch, now, forkedFrom});
    return next;
  });
}

void WorktreeLedger::forget(const QString& path) {
  change([&]() -> std::optional<QMap<QString, WorktreeOrigin>> {
    QMap<QString, WorktreeOrigin> next = origins_;
    if (next.remove(Paths::canonical(path)) == 0) return std::nullopt;
    return next;
  });
  Q_EMIT originsChanged();  // also when there was nothing to forget
}

void WorktreeLedger::prune(const QStringList& livePaths, const QStringList& listedRoots) {
  QSet<QString> live;
  for (const QString& path : livePaths) live.insert(Paths::canonical(path));
  QStringList containers;
  for (const QString& root : listedRoots) containers.append(GitWorktrees::worktreeContainer(root) + QLatin1Char('/'));
  const auto inListedContainer = [&containers](const QString& key) {
    for (const QString& container : containers)
      if (key.startsWith(container)) return true;
    return false;
  };
  change([&]() -> std::optional<QMap<QString, WorktreeOrigin>> {
    QMap<QString, WorktreeOrigin> kept;
    for (auto it = origins_.constBegin(); it != origins_.constEnd(); ++it) {
      const bool gone = inListedContainer(it.key()) && !live.contains(it.key()) && !GitWorktrees::pathOccupied(it.key());
      if (!gone) kept.insert(it.key(), it.value());
    }
    if (kept.size() == origins_.size()) return std::nullopt;
    return kept;
  });
}

void WorktreeLedger::change(const std::function<std::optional<QMap<QString, WorktreeOrigin>>()>& apply) {
  const QString path = file();
  const StoreLock guard(path);
  reloadIfReplaced();
  std::optional<QMap<QString, WorktreeOrigin>> next = apply();
  if (!next) return;
  assign(std::move(*next));
  save();
}

QByteArray WorktreeLedger::encode(const QMap<QString, WorktreeOrigin>& origins) {
  QJsonObject entries;
  for (auto it = origins.constBegin(); it != origins.constEnd(); ++it) {
    QJsonObject entry{{QStringLiteral("base"), it->base},
                      {QStringLiteral("branch"), it->branch},
                      {QStringLiteral("createdAt"), it->createdAt}};
    if (it->forkedFrom) entry.insert(QStringLiteral("forkedFrom"), *it->forkedFrom);
    entries.insert(it.key(), entry);
  }
  return QJsonDocument(QJsonObject{{QStringLiteral("origins"), entries}}).toJson(QJsonDocument::Compact);
}

std::optional<QMap<QString, WorktreeOrigin>> WorktreeLedger::decode(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue entries = document.object().value(QStringLiteral("origins"));
  if (!entries.isObject()) return std::nullopt;
  QMap<QString, WorktreeOrigin> origins;
  const QJsonObject object = entries.toObject();
  for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
    const std::optional<WorktreeOrigin> origin = decodeOrigin(it.value());
    if (!origin) return std::nullopt;
    origins.insert(it.key(), *origin);
  }
  return origins;
}

// A missing file is an empty ledger; any other failure sets the file aside and tells the user
// once. When it cannot be set aside, nothing is written this run, so it is never overwritten.
void WorktreeLedger::load() {
  const QString path = file();
  stamp_ = FileStamp::of(path);  // before the read: a write during it shows as a newer stamp
  if (!GitWorktrees::pathOccupied(path)) return;
  const BoundedFile::StoreRead stored = BoundedFile::readStore(path, kLedgerFileLimit);
  const auto decoded = stored.state == BoundedFile::StoreRead::State::read ? decode(stored.bytes) : std::nullopt;
  if (decoded) {
    origins_ = *decoded;
    return;
  }
  const QString aside = CorruptStore::moveAside(path);
  if (aside.isEmpty()) {
    writable_ = false;
    DebugLog::event(QStringLiteral("worktree_ledger_unreadable"), {{QStringLiteral("file"), path}});
    return;
  }
  CorruptStore::notifyOnce(path, aside);
}

void WorktreeLedger::assign(QMap<QString, WorktreeOrigin> origins) {
  if (origins == origins_) return;
  origins_ = std::move(origins);
  Q_EMIT originsChanged();
}

void WorktreeLedger::save() {
  if (!writable_) return;
  QString error;
  if (!AtomicFileWriter::write(file(), encode(origins_), &error))
    DebugLog::event(QStringLiteral("worktree_ledger_write_failed"), {{QStringLiteral("error"), error}});
  else
    stamp_ = FileStamp::of(file());
}
