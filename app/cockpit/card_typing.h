// Which cards can take a message and typing into them: targets and destinations, the hooks the
// agent bridge reads, the lists behind the send-to picker, and broadcast.
//
// Main thread only. Only running cards are targets; text is typed unchanged.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "bridge/agent_target.h"
#include "bridge/send_destination.h"
#include "groups/work_group.h"

class CardRegistry;
class CardTitles;
class CockpitSession;
class LiveMatching;

class CardTyping : public QObject {
  Q_OBJECT
 public:
  // What one broadcast did: the cards typed into, and the requested names of those skipped
  // because they were not running, in the order met.
  struct BroadcastResult {
    int sent = 0;
    QStringList skipped;
    bool operator==(const BroadcastResult&) const = default;
  };

  CardTyping(CardRegistry& registry, LiveMatching& live, CardTitles& titles, QObject* parent = nullptr);

  std::optional<AgentTarget> target(const QUuid& id) const;
  QList<AgentTarget> resolve(const SendDestination& destination) const;
  QList<CockpitSession*> cockpitMembers(const WorkGroup& group) const;
  // The group's member session ids that no card of the cockpit holds.
  QSet<QString> outsideMembers(const WorkGroup& group) const;
  QList<WorkGroup> sendableGroups() const;
  QList<CockpitSession*> broadcastableSessions() const;
  QList<CockpitSession*> shellTargets(const QSet<QUuid>& ids) const;
  // Types the text, unchanged, into each card of the set: agents submit it 0.6 s later, shells at once.
  BroadcastResult broadcast(const QString& text, const QSet<QUuid>& ids);
  static void showBroadcastToast(const BroadcastResult& result);

 private:
  CardRegistry& cards_;
  LiveMatching& live_;
  CardTitles& titles_;
};
