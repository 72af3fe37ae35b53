#include "groups/work_group.h"

#include <QJsonArray>

#include "kit/text/iso_date.h"
#include "kit/json_fields.h"

namespace {

std::optional<QDateTime> strictDate(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  return IsoDate::parse(value.toString());
}

std::optional<GroupMemberRecord> recordFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  const auto lastSeen = strictDate(o.value("lastSeen"));
  if (!o.value("cwd").isString() || !o.value("name").isString() || !lastSeen) return std::nullopt;
  return GroupMemberRecord{o.value("cwd").toString(), o.value("name").toString(), *lastSeen};
}

std::optional<std::map<QString, GroupMemberRecord>> rosterFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  std::map<QString, GroupMemberRecord> roster;
  const QJsonObject o = value.toObject();
  for (auto it = o.begin(); it != o.end(); ++it) {
    auto record = recordFromJson(it.value());
    if (!record) return std::nullopt;
    roster.emplace(it.key(), std::move(*record));
  }
  return roster;
}

}  // namespace

QJsonObject WorkGroup::toJson() const {
  QJsonObject o{{"id", id},
                {"name", name},
                {"sessionIds", QJsonArray::fromStringList(sessionIds)},
                {"workspaces", QJsonArray::fromStringList(workspaces)},
                {"createdAt", IsoDate::format(createdAt)}};
  if (colorHex) o.insert("colorHex", *colorHex);
  if (vaultIds) o.insert("vaultIds", QJsonArray::fromStringList(*vaultIds));
  if (roster) {
    QJsonObject r;
    for (const auto& [sessionId, record] : *roster)
      r.insert(sessionId, QJsonObject{{"cwd", record.cwd},
                                      {"name", record.name},
                                      {"lastSeen", IsoDate::format(record.lastSeen)}});
    o.insert("roster", r);
  }
  return o;
}

std::optional<WorkGroup> WorkGroup::fromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  WorkGroup group;
  const auto sessionIds = JsonFields::strings(o, "sessionIds");
  const auto workspaces = JsonFields::strings(o, "workspaces");
  const auto createdAt = strictDate(o.value("createdAt"));
  if (!o.value("id").isString() || !o.value("name").isString() || !sessionIds || !workspaces ||
      !createdAt)
    return std::nullopt;
  group.id = o.value("id").toString();
  group.name = o.value("name").toString();
  group.sessionIds = *sessionIds;
  group.workspaces = *workspaces;
  group.createdAt = *createdAt;
  if (o.contains("colorHex")) {
    if (!o.value("colorHex").isString()) return std::nullopt;
    group.colorHex = o.value("colorHex").toString();
  }
  if (o.contains("vaultIds")) {
    group.vaultIds = JsonFields::strings(o, "vaultIds");
    if (!group.vaultIds) return std::nullopt;
  }
  if (o.contains("roster")) {
    group.roster = rosterFromJson(o.value("roster"));
    if (!group.roster) return std::nullopt;
  }
  return group;
}

QString groupFolder(const QString& root, const QString& id) {
  if (id.isEmpty() || id == u"." || id == u".." || id.contains(u'/') || id.contains(QChar(u'\0')))
    return {};
  return root + u'/' + id;
}
