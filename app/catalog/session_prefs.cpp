#include "catalog/session_prefs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <vector>

#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/file_stamp.h"
#include "kit/paths.h"
#include "kit/store_lock.h"

namespace {

struct DecodedPrefs {
  QHash<QString, QString> aliases;
  QSet<QString> hidden;
  QSet<QString> favorites;
  QHash<QString, FavoriteInfo> favoriteInfo;
};

std::optional<QSet<QString>> stringSet(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  QSet<QString> set;
  for (const QJsonValue& item : value.toArray()) {
    if (!item.isString()) return std::nullopt;
    set.insert(item.toString());
  }
  return set;
}

// All or nothing: a missing "aliases" or "hidden", or any value of the wrong type, fails the file.
std::optional<DecodedPrefs> decodePrefs(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  DecodedPrefs decoded;
  const QJsonValue aliasValue = object.value(QLatin1String("aliases"));
  if (!aliasValue.isObject()) return std::nullopt;
  const QJsonObject aliases = aliasValue.toObject();
  for (auto it = aliases.begin(); it != aliases.end(); ++it) {
    if (!it.value().isString()) return std::nullopt;
    decoded.aliases.insert(it.key(), it.value().toString());
  }
  const auto hidden = stringSet(object.value(QLatin1String("hidden")));
  if (!hidden) return std::nullopt;
  decoded.hidden = *hidden;
  const QJsonValue favorites = object.value(QLatin1String("favorites"));
  if (!favorites.isUndefined() && !favorites.isNull()) {
    const auto set = stringSet(favorites);
    if (!set) return std::nullopt;
    decoded.favorites = *set;
  }
  const QJsonValue info = object.value(QLatin1String("favoriteInfo"));
  if (!info.isUndefined() && !info.isNull()) {
    if (!info.isObject()) return std::nullopt;
    const QJsonObject records = info.toObject();
    for (auto it = records.begin(); it != records.end(); ++it) {
      const auto record = FavoriteInfo::fromJson(it.value());
      if (!record) return std::nullopt;
      if (decoded.favorites.contains(it.key())) decoded.favoriteInfo.insert(it.key(), *record);
    }
  }
  return decoded;
}

QJsonArray sortedArray(const QSet<QString>& set) {
  QStringList values(set.cbegin(), set.cend());
  std::sort(values.begin(), values.end());
  return QJsonArray::fromStringList(values);
}

}  // namespace

SessionPrefs& SessionPrefs::shared() {
  static SessionPrefs* instance = new SessionPrefs();
  return *instance;
}

SessionPrefs::SessionPrefs(const std::optional<QString>& file, QObject* parent)
    : QObject(parent), file_(file.value_or(defaultFile())) {
  load();
}

QString SessionPrefs::defaultFile() {
  const QString folder = Paths::home() + QStringLiteral("/.ambrel");
  QDir().mkpath(folder);
  return folder + QStringLiteral("/session-prefs.json");
}

void SessionPrefs::setAliases(const QHash<QString, QString>& value) {
  if (aliases_ == value) return;
  aliases_ = value;
  Q_EMIT aliasesChanged();
}

void SessionPrefs::setHiddenSet(const QSet<QString>& value) {
  if (hidden_ == value) return;
  hidden_ = value;
  Q_EMIT hiddenChanged();
}

void SessionPrefs::setFavorites(const QSet<QString>& value) {
  if (favorites_ == value) return;
  favorites_ = value;
  Q_EMIT favoritesChanged();
}

void SessionPrefs::setFavoriteInfo(const QHash<QString, FavoriteInfo>& value) {
  favoriteInfo_ = value;
  Q_EMIT favoriteInfoChanged();
}

QList<FavoriteInfo> SessionPrefs::favoriteList() const {
  QList<FavoriteInfo> list;
  for (const QString& key : favorites_) {
    const auto info = favoriteInfo_.constFind(key);
    if (info != favoriteInfo_.cend()) list.append(*info);
  }
  // Newest first, by instants read once: comparing local times converts both at every step.
  std::vector<std::pair<qint64, qsizetype>> order;
  order.reserve(static_cast<size_t>(list.size()));
  for (qsizetype i = 0; i < list.size(); ++i) order.emplace_back(list[i].savedAt.toMSecsSinceEpoch(), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  QList<FavoriteInfo> sorted;
  sorted.reserve(list.size());
  for (const auto& [savedAt, i] : order) sorted.append(std::move(list[i]));
  return sorted;
}

void SessionPrefs::setFavorite(bool on, const QString& key, const std::optional<FavoriteInfo>& info) {
  change([&] { applyFavorite(on, key, info); });
}

void SessionPrefs::applyFavorite(bool on, const QString& key, const std::optional<FavoriteInfo>& info) {
  QSet<QString> favorites = favorites_;
  QHash<QString, FavoriteInfo> records = favoriteInfo_;
  if (on) {
    favorites.insert(key);
    QSet<QString> hidden = hidden_;
    hidden.remove(key);
    setHiddenSet(hidden);
    if (info) records.insert(key, *info);
  } else {
    favorites.remove(key);
    records.remove(key);
  }
  setFavorites(favorites);
  setFavoriteInfo(records);
}

void SessionPrefs::renameFavorite(const QString& name, const QString& key) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return;
  change([&] {
    const auto record = favoriteInfo_.constFind(key);
    if (record == favoriteInfo_.cend() || record->name == trimmed) return;
    QHash<QString, FavoriteInfo> records = favoriteInfo_;
    records[key].name = trimmed;
    setFavoriteInfo(records);
  });
}

void SessionPrefs::setAlias(const std::optional<QString>& alias, const QString& key) {
  const QString trimmed = alias.value_or(QString()).trimmed();
  change([&] {
    QHash<QString, QString> aliases = aliases_;
    if (trimmed.isEmpty())
      aliases.remove(key);
    else
      aliases.insert(key, trimmed);
    setAliases(aliases);
  });
}

void SessionPrefs::setHidden(bool hidden, const QString& key) {
  change([&] {
    QSet<QString> set = hidden_;
    if (hidden) {
      set.insert(key);
      QSet<QString> favorites = favorites_;
      favorites.remove(key);
      setFavorites(favorites);
    } else {
      set.remove(key);
    }
    setHiddenSet(set);
  });
}

void SessionPrefs::change(const std::function<void()>& apply) {
  const StoreLock guard(file_);
  // Another instance or process replaced the file since it was read or written here: the change
  // applies to that newer state, so neither writer's change is lost.
  if (FileStamp::of(file_) != stamp_) load();
  apply();
  save();
}

QByteArray SessionPrefs::encoded() const {
  QJsonObject aliases;
  for (auto it = aliases_.cbegin(); it != aliases_.cend(); ++it) aliases.insert(it.key(), it.value());
  QJsonObject records;
  for (auto it = favoriteInfo_.cbegin(); it != favoriteInfo_.cend(); ++it) records.insert(it.key(), it->toJson());
  const QJsonObject object{{QStringLiteral("aliases"), aliases},
                           {QStringLiteral("hidden"), sortedArray(hidden_)},
                           {QStringLiteral("favorites"), sortedArray(favorites_)},
                           {QStringLiteral("favoriteInfo"), records}};
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void SessionPrefs::load() {
  stamp_ = FileStamp::of(file_);  // before the read: a write during it shows as a newer stamp
  const BoundedFile::StoreRead stored = BoundedFile::readStore(file_, BoundedFile::kStoreFileLimit);
  if (stored.state == BoundedFile::StoreRead::State::absent) return;
  const auto decoded = stored.state == BoundedFile::StoreRead::State::read ? decodePrefs(stored.bytes) : std::nullopt;
  if (!decoded) {
    // Kept aside rather than replaced at the next save, so no alias or favourite is lost.
    const QString aside = CorruptStore::moveAside(file_);
    DebugLog::event(QStringLiteral("session_prefs_ilegivel"), {{QStringLiteral("copia"), aside}});
    if (!aside.isEmpty())
      CorruptStore::notifyOnce(file_, aside);
    else
      writeBlocked_ = true;  // it could not be set aside: it must not be replaced either
    return;
  }
  setAliases(decoded->aliases);
  setHiddenSet(decoded->hidden);
  setFavorites(decoded->favorites);
  setFavoriteInfo(decoded->favoriteInfo);
}

void SessionPrefs::save() {
  if (writeBlocked_) return;
  QString error;
  if (!AtomicFileWriter::write(file_, encoded(), &error))
    DebugLog::event(QStringLiteral("session_prefs_gravacao_falhou"), {{QStringLiteral("erro"), error}});
  else
    stamp_ = FileStamp::of(file_);
}
