// The documents in a work group's folder: seeding, the untouched-template test, agents' notes
// (appended or replacing), what an agent is shown, and the app's own event log. Nothing here
// creates a group folder; every operation on a missing or unnamable folder does nothing.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

#include "groups/group_doc.h"

class GroupDocuments {
 public:
  using Clock = std::function<QDateTime()>;

  // Longest text `read` gives and bound of EVENTS.md, in user-perceived characters.
  static constexpr qsizetype kMaxCharacters = 8000;
  static constexpr qsizetype kMaxEventLines = 300;

  GroupDocuments(QString root, Clock clock) : root_(std::move(root)), clock_(std::move(clock)) {}

  // Writes every missing template; existing files are kept.
  void seed(const QString& groupId) const;
  // Each document is missing, empty, or exactly a current or earlier template.
  bool isPristine(const QString& groupId) const;
  // An agent's note; true when it reached the file.
  bool write(GroupDoc doc, const QString& groupId, const QString& text, const QString& author) const;
  // The document, or "…(truncated)\n" and its last 8000 characters; empty when unreadable.
  QString read(GroupDoc doc, const QString& groupId) const;
  // Appends "- yyyy-MM-dd HH:mm — text" (local time) unless that line is already there, keeping the
  // file bounded. True when the file was written.
  bool recordEvent(const QString& text, const QString& groupId) const;

  QString path(GroupDoc doc, const QString& groupId) const;

 private:
  bool append(const QString& path, const QByteArray& bytes) const;
  QString stamp() const;

  QString root_;
  Clock clock_;
};
