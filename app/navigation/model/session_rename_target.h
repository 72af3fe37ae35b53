// What a rename renames: an agent conversation by the agent's own session id, or a shell card by
// its card id. The two never compare equal, even when the text spells the card id.
#pragma once

#include <QString>
#include <QUuid>
#include <variant>

struct SessionRenameTarget {
  struct Conversation {
    QString sessionId;
    bool operator==(const Conversation&) const = default;
  };
  struct Shell {
    QUuid cardId;
    bool operator==(const Shell&) const = default;
  };
  std::variant<Conversation, Shell> value;

  static SessionRenameTarget conversation(const QString& sessionId) { return {Conversation{sessionId}}; }
  static SessionRenameTarget shell(const QUuid& cardId) { return {Shell{cardId}}; }
  bool operator==(const SessionRenameTarget&) const = default;
};
