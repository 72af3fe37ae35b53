// One user or assistant message of a transcript, as the rest of the app sees it.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct TranscriptMessage {
  enum class Role { User, Assistant };

  Role role = Role::User;
  QString text;  // the trimmed user text or the assistant text
  QDateTime at;

  // "user" / "assistant"; other strings name no role.
  static QString roleName(Role role);
  static std::optional<Role> roleFromString(const QString& name);

  // Role, "|", seconds since 1970 as the shortest decimal that reads back as the same double,
  // "|", the first 32 characters of the text.
  QString id() const;
  // The text as one line for a card row: block markers stripped, at most 320 characters and "…".
  QString preview() const;

  bool operator==(const TranscriptMessage&) const = default;

 private:
  static QString semMarcadorDeBloco(const QString& line);
};
