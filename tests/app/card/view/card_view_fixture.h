// A temporary HOME with the fake agent, a real cockpit store over it, shell cards running the
// real login shell, and the store's private state that only its ticker sets otherwise.
#pragma once

#include <QHash>
#include <QJsonArray>
#include <QLocalServer>
#include <QUuid>
#include <memory>
#include <vector>

#include "cockpit/card_titles.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "live/live_session.h"
#include "support/card_fixture.h"

struct CockpitStoreProbe {
  static void setResolved(CockpitStore& store, const QHash<QUuid, LiveSession>& resolved) {
    store.live().resolved_ = resolved;
    Q_EMIT store.live().resolvedChanged();
  }
  static void setTitles(CockpitStore& store, const QHash<QUuid, QString>& titles) {
    store.cardTitles().titles_ = titles;
    Q_EMIT store.cardTitles().titlesChanged();
  }
  static void setTimes(CockpitStore& store, const QHash<QUuid, LiveTotals>& times) {
    store.live().times_ = times;
    Q_EMIT store.live().timesChanged();
  }
  static void setSamples(CockpitStore& store, const QHash<QUuid, ProcessSample>& samples) {
    store.live().samples_ = samples;
    Q_EMIT store.live().samplesChanged();
  }
  static void setForkable(CockpitStore& store, const QSet<QUuid>& ids) {
    store.live().forkable_ = ids;
    Q_EMIT store.live().forkableChanged();
  }
  static void setClock(CockpitStore& store, const QDateTime& now) {
    store.poll().navigatorClock_ = now;
    Q_EMIT store.poll().navigatorClockChanged();
  }
};

class CardViewFixture : public CardFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<CockpitStore> makeStore();
  CockpitSession* openShell(CockpitStore& store, const QString& name);
  // An agent card running the fake, not yet matched to a live session.
  CockpitSession* openAgent(CockpitStore& store, const QString& name);
  // A live session for the card, with a socket file at `socket` when given.
  static LiveSession liveFor(const CockpitSession& card, const QString& name, const QString& socket = {});
  static QString folder(const QString& name);
  // A supervised agent card (the standard configuration) in folder `name`, not started.
  static CockpitSession::Creation supervisedCreation(const QString& name);
  // One tick of the store, finished.
  static bool tick(CockpitStore& store);
  // The fake agent of a started card is up and reading its terminal.
  static bool waitForAgent(CockpitSession& card);
  static QByteArray socketLog(pid_t pid);
  static QJsonArray writtenSlots();
  // A listening socket `name` in the temporary home, as an agent's messaging socket; its file
  // lives as long as its server in `servers_`.
  QString listen(const QString& name);

  std::vector<std::unique_ptr<QLocalServer>> servers_;
};
