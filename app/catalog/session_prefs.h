// The user's own marks on agent sessions: aliases, hidden sessions, favourites and the record of
// each favourite, kept in ~/.ambrel/session-prefs.json and rewritten whole after every change
// made through the operations below. Keys are opaque: callers use the agent's session id, the
// cockpit store files a shell card's favourite under a key made from its folder.
//
// Main thread only. A file that cannot be decoded is moved aside as a .corrupt.json copy and the
// user told once; the preferences then start empty and the next save writes a fresh file.
// Several instances and processes may change the file: each change runs under the file's
// StoreLock and first reloads a file another writer replaced, so no writer loses another's change.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "catalog/favorite_info.h"
#include "kit/file_stamp.h"

class SessionPrefs : public QObject {
  Q_OBJECT
 public:
  // The one instance of the app, on ~/.ambrel/session-prefs.json, made on first use.
  static SessionPrefs& shared();
  // Loads `file`, or defaultFile() when none is given.
  explicit SessionPrefs(const std::optional<QString>& file = std::nullopt, QObject* parent = nullptr);
  // ~/.ambrel/session-prefs.json; creates ~/.ambrel each time it is called.
  static QString defaultFile();

  const QHash<QString, QString>& aliases() const { return aliases_; }
  const QSet<QString>& hidden() const { return hidden_; }
  const QSet<QString>& favorites() const { return favorites_; }
  const QHash<QString, FavoriteInfo>& favoriteInfo() const { return favoriteInfo_; }
  const QString& file() const { return file_; }
  // Direct assignments, without saving.
  void setAliases(const QHash<QString, QString>& value);
  void setHiddenSet(const QSet<QString>& value);
  void setFavorites(const QSet<QString>& value);
  void setFavoriteInfo(const QHash<QString, FavoriteInfo>& value);

  // The records of the favourites, newest `savedAt` first (stable).
  QList<FavoriteInfo> favoriteList() const;

  // On: a favourite, no longer hidden, with `info` when given. Off: neither, its record dropped.
  void setFavorite(bool on, const QString& key, const std::optional<FavoriteInfo>& info);
  // Renames the favourite's record when the trimmed name is not empty and differs.
  void renameFavorite(const QString& name, const QString& key);
  // A trimmed, non-empty alias is stored; none or blank removes it. Saves in every case.
  void setAlias(const std::optional<QString>& alias, const QString& key);
  // Hiding also unmarks the favourite (its record stays until the next load).
  void setHidden(bool hidden, const QString& key);

  // The file's JSON form: "hidden" and "favorites" sorted, every favourite record kept.
  QByteArray encoded() const;

 Q_SIGNALS:
  void aliasesChanged();
  void hiddenChanged();
  void favoritesChanged();
  void favoriteInfoChanged();

 private:
  void load();
  void save();
  // Under the file's StoreLock: reloads a file another writer replaced, applies, writes.
  void change(const std::function<void()>& apply);
  void applyFavorite(bool on, const QString& key, const std::optional<FavoriteInfo>& info);

  QHash<QString, QString> aliases_;
  QSet<QString> hidden_;
  QSet<QString> favorites_;
  QHash<QString, FavoriteInfo> favoriteInfo_;
  QString file_;
  FileStamp stamp_;  // the file as this instance last read or wrote it
  bool writeBlocked_ = false;
};
