// Which cards or report sessions a work-group filter lets through: every one, those of one group
// (by id), or those in no group.
#pragma once

#include <QString>

class GroupFilter {
 public:
  enum class Kind { all, ungrouped, group };

  static GroupFilter all() { return GroupFilter(Kind::all, {}); }
  static GroupFilter ungrouped() { return GroupFilter(Kind::ungrouped, {}); }
  static GroupFilter group(const QString& id) { return GroupFilter(Kind::group, id); }

  Kind kind() const { return kind_; }
  // The group's id; empty for the other kinds.
  const QString& groupId() const { return id_; }

  // The same kind, and for `group` the same id.
  bool operator==(const GroupFilter&) const = default;

 private:
  GroupFilter(Kind kind, const QString& id) : kind_(kind), id_(id) {}

  Kind kind_;
  QString id_;
};
