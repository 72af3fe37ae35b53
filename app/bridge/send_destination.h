// Where the user chose to send an agent-bound text: one cockpit card, every card of a work group,
// or the built-in chat.
#pragma once

#include <QString>
#include <QUuid>
#include <variant>

struct SendDestination {
  struct Chat {
    bool operator==(const Chat&) const = default;
  };
  struct Group {
    QString id;
    bool operator==(const Group&) const = default;
  };

  std::variant<Chat, QUuid, Group> payload;

  static SendDestination chat() { return {Chat{}}; }
  static SendDestination session(const QUuid& card) { return {card}; }
  static SendDestination group(const QString& id) { return {Group{id}}; }

  bool isChat() const { return std::holds_alternative<Chat>(payload); }
  const QUuid* sessionCard() const { return std::get_if<QUuid>(&payload); }
  const QString* groupId() const {
    const Group* group = std::get_if<Group>(&payload);
    return group ? &group->id : nullptr;
  }
  bool operator==(const SendDestination&) const = default;
};
