// One work group (shown as a team): a named set of agent sessions that share a folder of
// documents, with the roster of members it has seen. Stored as one element of groups/index.json.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

struct GroupMemberRecord {
  QString cwd;
  QString name;
  QDateTime lastSeen;
  bool operator==(const GroupMemberRecord&) const = default;
};

struct WorkGroup {
  // Every member has a default so that neighbours may name only the members they read.
  QString id{};  // also the folder name under the groups root; never changes
  QString name{};
  std::optional<QString> colorHex{};
  QStringList sessionIds{};
  QStringList workspaces{};
  std::optional<std::map<QString, GroupMemberRecord>> roster{};
  std::optional<QStringList> vaultIds{};  // absent when none, never empty
  QDateTime createdAt{};

  bool operator==(const WorkGroup&) const = default;

  // Absent optionals are left out.
  QJsonObject toJson() const;
  // None when a required member is missing, mistyped, or a date is not in the strict form.
  static std::optional<WorkGroup> fromJson(const QJsonValue& value);
};

// The folder of `id` under `root`; empty when the id cannot name a folder (empty, ".", "..", or
// holding "/" or NUL), so that an id edited into the index never reaches outside the root.
QString groupFolder(const QString& root, const QString& id);
