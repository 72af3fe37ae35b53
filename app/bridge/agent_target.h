// One place an agent-bound text can land: a cockpit card (typed into its terminal) or a channel
// session (pushed through its endpoint).
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <variant>

#include "bridge/channel_session.h"

struct AgentTarget {
  struct Route {
    std::variant<QUuid, ChannelSession> payload;

    static Route cockpit(const QUuid& card) { return {card}; }
    static Route channel(const ChannelSession& session) { return {session}; }
    bool isCockpit() const { return std::holds_alternative<QUuid>(payload); }
    const QUuid* cockpitCard() const { return std::get_if<QUuid>(&payload); }
    const ChannelSession* channelSession() const { return std::get_if<ChannelSession>(&payload); }
    bool operator==(const Route&) const = default;
  };

  QString id;  // the card's id in upper-case text form, or the channel instance
  QString name;
  QString cwd;
  Route route;
  QDateTime startedAt;

  bool operator==(const AgentTarget&) const = default;
};
