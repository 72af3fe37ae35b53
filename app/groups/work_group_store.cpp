#include "groups/work_group_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

#include "groups/group_palette.h"
#include "worktrees/repo_identity.h"
#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/corrupt_store.h"
#include "kit/text/iso_date.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"
#include "kit/store_lock.h"
#include "kit/stores/store_folder_watch.h"

namespace {

QDateTime systemNow() { return QDateTime::currentDateTimeUtc(); }

// NFD, combining marks dropped, lower case: "Équipe" -> "equipe".
QString foldedLower(const QString& name) {
  const QString decomposed = name.normalized(QString::NormalizationForm_D);
  QString out;
  out.reserve(decomposed.size());
  for (qsizetype i = 0; i < decomposed.size(); ++i) {
    const char32_t code = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size()
                              ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1))
                              : decomposed.at(i).unicode();
    const qsizetype width = code > 0xFFFF ? 2 : 1;
    if (QChar::category(code) != QChar::Mark_NonSpacing) out += decomposed.mid(i, width);
    i += width - 1;
  }
  return out.toLower();
}

QString fourHex() {
  return QString::number(QRandomGenerator::global()->bounded(0x10000), 16).rightJustified(4, u'0').toUpper();
}

}  // namespace

QString sessionLabel(const LiveSession& session) {
  return session.name ? *session.name : Paths::lastPathComponent(session.cwd);
}

WorkGroupStore::WorkGroupStore(QString root, Clock clock, QObject* parent)
    : QObject(parent),
      root_(std::move(root)),
      clock_(clock ? std::move(clock) : Clock(systemNow)),
      documents_(root_, clock_) {
  const StoreLock guard(this->root() + QStringLiteral("/index.json"));
  load();
}

void WorkGroupStore::followOtherWriters() {
  StoreFolderWatch::follow(this, indexPath(), [this] {
    if (FileStamp::of(indexPath()) == stamp_) return;
    load();
    Q_EMIT groupsChanged();
  });
}

QString WorkGroupStore::defaultRoot() { return Paths::stateFile(QStringLiteral("groups")); }

QString WorkGroupStore::root() const {
  Paths::makePrivateDirectory(root_);
  return root_;
}

QString WorkGroupStore::indexPath() const { return root_ + QStringLiteral("/index.json"); }

void WorkGroupStore::load() {
  stamp_ = FileStamp::of(indexPath());  // before the read: a write during it shows as a newer stamp
  const BoundedFile::StoreRead stored = BoundedFile::readStore(root() + QStringLiteral("/index.json"), BoundedFile::kStoreFileLimit);
  if (stored.state == BoundedFile::StoreRead::State::absent) return;
  const QJsonDocument document = QJsonDocument::fromJson(stored.bytes);
  QList<WorkGroup> loaded;
  bool ok = stored.state == BoundedFile::StoreRead::State::read && document.isArray();
  for (const QJsonValue& item : document.array()) {
    auto group = WorkGroup::fromJson(item);
    if (!group) {
      ok = false;
      break;
    }
    loaded.append(std::move(*group));
  }
  if (!ok) {
    // Kept aside so that the next save, which writes the smaller list, loses nothing.
    const QString aside = CorruptStore::moveAside(indexPath());
    if (!aside.isEmpty()) CorruptStore::notifyOnce(indexPath(), aside);
    return;
  }
  groups_ = std::move(loaded);
  const bool repaired = repairDuplicates();
  const bool migrated = migrateRetiredColors();
  if (repaired || migrated) save();
}

void WorkGroupStore::save() {
  QJsonArray array;
  for (const WorkGroup& group : groups_) array.append(group.toJson());
  const QString path = root() + QStringLiteral("/index.json");
  if (!AtomicFileWriter::write(path, QJsonDocument(array).toJson(QJsonDocument::Indented))) return;
  stamp_ = FileStamp::of(path);
  Q_EMIT saved();
}

void WorkGroupStore::change(const std::function<bool()>& apply) {
  const StoreLock guard(root() + QStringLiteral("/index.json"));
  const bool reloaded = FileStamp::of(indexPath()) != stamp_;
  if (reloaded) load();
  const bool changed = apply();
  if (changed) save();
  if (changed || reloaded) Q_EMIT groupsChanged();
}

void WorkGroupStore::setGroups(const QList<WorkGroup>& groups) {
  groups_ = groups;
  Q_EMIT groupsChanged();
}

std::optional<WorkGroup> WorkGroupStore::group(const QString& forSessionId) const {
  for (const WorkGroup& g : groups_)
    if (g.sessionIds.contains(forSessionId)) return g;
  return std::nullopt;
}

std::optional<WorkGroup> WorkGroupStore::groupWithId(const QString& id) const {
  for (const WorkGroup& g : groups_)
    if (g.id == id) return g;
  return std::nullopt;
}

WorkGroup* WorkGroupStore::find(const QString& id) {
  for (WorkGroup& g : groups_)
    if (g.id == id) return &g;
  return nullptr;
}

QString WorkGroupStore::slug(const QString& name, const QSet<QString>& taken) {
  static const QRegularExpression outside(QStringLiteral("[^a-z0-9]+"));
  QString base = foldedLower(name).replace(outside, QStringLiteral("-"));
  while (base.startsWith(u'-')) base.remove(0, 1);
  while (base.endsWith(u'-')) base.chop(1);
  base = base.isEmpty() ? QStringLiteral("grupo") : base.left(40);
  if (!taken.contains(base)) return base;
  for (int n = 2; n <= 99; ++n) {
    const QString candidate = base + u'-' + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
  // Drawn again on a clash: two groups sharing an id would share a folder.
  QString candidate;
  do candidate = base + u'-' + fourHex();
  while (taken.contains(candidate));
  return candidate;
}

QString WorkGroupStore::nextColor(const QSet<QString>& taken) {
  for (const QString& swatch : GroupPalette::swatches())
    if (!taken.contains(swatch)) return swatch;
  return GroupPalette::swatches().first();
}

WorkGroup WorkGroupStore::create(const QString& typed, const QList<LiveSession>& sessions) {
  WorkGroup made;
  const QString name = TextLines::oneLineName(typed);
  if (name.isEmpty()) return made;
  change([&] {
    QSet<QString> ids;
    for (const LiveSession& s : sessions) ids.insert(s.sessionId);
    if (!ids.isEmpty())
      for (const WorkGroup& g : groups_)
        if (QSet<QString>(g.sessionIds.begin(), g.sessionIds.end()) == ids) {
          made = g;
          return false;
        }
    for (const LiveSession& s : sessions) detach(s.sessionId, s.cwd);

    QSet<QString> takenIds, takenColors;
    for (const WorkGroup& g : groups_) {
      takenIds.insert(g.id);
      if (g.colorHex) takenColors.insert(*g.colorHex);
    }
    const QDateTime now = IsoDate::wholeSeconds(clock_());
    WorkGroup group;
    group.id = slug(name, takenIds);
    group.name = name;
    group.colorHex = nextColor(takenColors);
    group.roster.emplace();
    QSet<QString> folders;
    for (const LiveSession& s : sessions) {
      (*group.roster)[s.sessionId] = GroupMemberRecord{s.cwd, sessionLabel(s), now};
      group.sessionIds.append(s.sessionId);
      folders.insert(s.cwd);
    }
    group.workspaces = QStringList(folders.begin(), folders.end());
    std::sort(group.workspaces.begin(), group.workspaces.end());
    group.createdAt = now;
    groups_.append(group);
    const QString folder = groupFolder(root(), group.id);
    if (!folder.isEmpty() && Paths::makePrivateDirectory(folder)) documents_.seed(group.id);
    made = group;
    return true;
  });
  return made;
}

void WorkGroupStore::remove(const QString& id) {
  change([&] {
    groups_.removeIf([&](const WorkGroup& g) { return g.id == id; });
    return true;  // saved and told even when no group had the id, as before
  });
}

void WorkGroupStore::rename(const QString& id, const QString& typed) {
  const QString name = TextLines::oneLineName(typed);
  if (name.isEmpty()) return;
  change([&] {
    WorkGroup* g = find(id);
    if (!g) return false;
    g->name = name;
    return true;
  });
}

void WorkGroupStore::setColor(const std::optional<QString>& hex, const QString& id) {
  change([&] {
    WorkGroup* g = find(id);
    if (!g) return false;
    g->colorHex = hex;
    return true;
  });
}

void WorkGroupStore::setVaultIds(const QStringList& ids, const QString& id) {
  change([&] {
    WorkGroup* g = find(id);
    if (!g) return false;
    g->vaultIds = ids.isEmpty() ? std::nullopt : std::optional<QStringList>(ids);
    return true;
  });
}

void WorkGroupStore::detach(const QString& sessionId, const QString& cwd) {
  for (WorkGroup& g : groups_) {
    const bool recorded = g.roster && g.roster->count(sessionId);
    if (!g.sessionIds.contains(sessionId) && !recorded) continue;
    g.sessionIds.removeAll(sessionId);
    if (g.roster) g.roster->erase(sessionId);
    const bool folderStillRecorded =
        g.roster && std::any_of(g.roster->begin(), g.roster->end(),
                                [&](const auto& entry) { return entry.second.cwd == cwd; });
    if (!folderStillRecorded) g.workspaces.removeAll(cwd);
  }
}

bool WorkGroupStore::repairDuplicates() {
  std::map<QString, qsizetype> owner;
  for (qsizetype i = 0; i < groups_.size(); ++i)
    for (const QString& id : groups_[i].sessionIds) owner.try_emplace(id, i);
  // A session only rosters hold stays with the first group whose roster holds it.
  for (qsizetype i = 0; i < groups_.size(); ++i)
    if (groups_[i].roster)
      for (const auto& entry : *groups_[i].roster) owner.try_emplace(entry.first, i);
  bool changed = false;
  for (qsizetype i = 0; i < groups_.size(); ++i) {
    WorkGroup& g = groups_[i];
    changed |= g.sessionIds.removeIf([&](const QString& id) { return owner.at(id) != i; }) > 0;
    if (g.roster)
      changed |= std::erase_if(*g.roster, [&](const auto& entry) { return owner.at(entry.first) != i; }) > 0;
  }
  return changed;
}

bool WorkGroupStore::migrateRetiredColors() {
  bool changed = false;
  for (WorkGroup& g : groups_) {
    if (!g.colorHex) continue;
    const auto& retired = GroupPalette::retired();
    const auto it = std::find_if(retired.begin(), retired.end(),
                                 [&](const auto& entry) { return entry.first == *g.colorHex; });
    if (it == retired.end()) continue;
    QSet<QString> taken;
    for (const WorkGroup& other : groups_)
      if (other.colorHex) taken.insert(*other.colorHex);
    QString next = it->second;
    for (const QString& swatch : GroupPalette::swatches())
      if (!taken.contains(swatch)) {
        next = swatch;
        break;
      }
    g.colorHex = next;
    changed = true;
  }
  return changed;
}

WorkGroupStore::Scope WorkGroupStore::scope(const WorkGroup& group) const {
  QSet<QString> keys;
  for (const QString& folder : group.workspaces) keys.insert(RepoIdentity::shared().key(folder));
  return keys.size() > 1 ? Scope::crossProject : Scope::singleProject;
}
