// One work group's list of its members' scratchpad notes, the content of
// ~/.ambrel/groups/<group id>/notes-index.json, through which a note is shared with the group.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct ScratchpadIndex {
  struct Entry {
    QString noteId;
    QString sessionId;    // the member session the note belongs to
    QString sessionName;  // that session's card title
    QString cwd;
    qsizetype chars = 0;
    QDateTime updatedAt;
    QStringList headings;
    bool live = false;  // the card was open and matched to its session at the pass that built it
    bool operator==(const Entry&) const = default;
  };

  int version = 1;
  QDateTime updatedAt;  // the pass that built the index
  std::vector<Entry> notes;

  // The same version and the same entries in order, the index's own time aside. Entry dates are
  // compared at whole seconds, as the file holds them, so a stored copy of a note written during
  // this run equals the live one.
  bool sameContent(const std::optional<ScratchpadIndex>& other) const;

  QJsonObject toJson() const;
  QByteArray encoded() const;  // pretty-printed
  // None unless every key is present with its type and every date is in the strict form.
  static std::optional<ScratchpadIndex> fromJson(const QJsonValue& value);
  static std::optional<ScratchpadIndex> decode(const QByteArray& bytes);
};
