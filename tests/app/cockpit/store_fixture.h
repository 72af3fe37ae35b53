// A temporary HOME with the fake agent (CardFixture), plus what the cockpit store's tests share:
// a store whose folder chooser answers from a queue, one tick run and waited for, real folders,
// the cockpit file and the agent's own session files and transcripts.
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <memory>

#include "bridge/channel_session.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/cache/cache_probes.h"
#include "cockpit/cache/card_bottles.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_registry.h"
#include "kit/localization_manager.h"
#include "support/card_fixture.h"
#include "support/test_env.h"

// The tests' way into the parts' private state and duties.
struct CockpitStoreProbe {
  // Lists `card` first, as opening one does, without starting it.
  static void prepend(CockpitStore& store, CockpitSession* card) {
    QList<CockpitSession*> cards = store.registry().sessions();
    cards.prepend(card);
    store.registry().setSessions(cards);
  }
  static void setResolved(CockpitStore& store, const QHash<QUuid, LiveSession>& resolved) {
    store.live().resolved_ = resolved;
  }
  static void setLiveSessions(CockpitStore& store, const QList<LiveSession>& live) { store.live().liveSessions_ = live; }
  static void setTitles(CockpitStore& store, const QHash<QUuid, QString>& titles) { store.cardTitles().titles_ = titles; }
  static void setTimes(CockpitStore& store, const QHash<QUuid, LiveTotals>& times) { store.live().times_ = times; }
  static const QSet<QUuid>& groupClaimed(const CockpitStore& store) { return store.live().groupClaimed_; }
  static void claimGroups(CockpitStore& store) { store.live().claimGroups(store.live().resolved()); }
  static void refreshTitles(CockpitStore& store) { store.cardTitles().refreshTitles(store.live().resolved()); }
  static void recordActiveChild(CockpitStore& store, const QUuid& parent, const QUuid& child) {
    store.drawers().setActiveChildTerminal(parent, child);
  }
  static const QHash<QUuid, CardForks::WorktreeNotice>& worktreeNotice(CockpitStore& store) {
    return store.forks().worktreeNotice_;
  }
  static const QHash<QUuid, QString>& pendingHandoff(const CockpitStore& store) {
    return store.handoffs().pendingHandoff_;
  }
  static void openDrawer(CockpitStore& store, const QUuid& id) { store.drawers().openDrawer(id); }
  static void noteCacheBarState(CockpitStore& store) { store.cacheBars().noteCacheBarState(store.live().resolved()); }
  static void armRestoredCacheBars(CockpitStore& store) { store.cacheBars().armRestoredCacheBars(); }
  static void probeInFlightRequests(CockpitStore& store) {
    store.probes().probeInFlightRequests(store.live().resolved());
  }
  static void feedBottles(CockpitStore& store) { store.bottles().feedBottlesIfNeeded(store.live().resolved()); }
  static void syncTendrelPoll(CockpitStore& store) { store.poll().syncTendrelPoll(); }
  static void setContextProfiles(CockpitStore& store, const TendrelContext::Profiles& profiles) {
    store.context().contextProfiles_ = profiles;
  }
  static void setForkable(CockpitStore& store, const QSet<QUuid>& ids) { store.live().forkable_ = ids; }
  static bool probeBatchInFlight(const CockpitStore& store) { return store.probes().probeBatchInFlight_; }
  static void indexCards(CockpitStore& store) {
    CardRegistry::Index index = store.registry().sessionIndex();
    for (CockpitSession* card : store.registry().sessions()) index.insert(card->id(), card);
    store.registry().setSessionIndex(index);
  }
};

// The toasts shown while it lives, each dismissed at once so that the next one follows.
class ToastLog : public QObject {
 public:
  ToastLog();
  QStringList messages;
  bool contains(const QString& text) const;
};

class StoreFixture : public CardFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A store whose folder chooser hands out `pickedFolders` in order (none once empty).
  std::unique_ptr<CockpitStore> makeStore();
  // Restores the store from the cockpit file, leaving no ticker running: the test ticks itself.
  static void restore(CockpitStore& store);
  // Runs one tick and waits until it has finished.
  static bool tick(CockpitStore& store);
  // The card opened by newSession / newShell in `folder`, started; nullptr when none opened.
  CockpitSession* openAgent(CockpitStore& store, const QString& folder);
  CockpitSession* openShell(CockpitStore& store, const QString& folder);
  // Waits until the card's fake agent has written its records and greeted.
  static bool waitForAgent(CockpitSession& card);

  // $HOME/w/<name>, created.
  static QString folder(const QString& name);
  static QString cockpitPath();
  static void writeCockpit(const QJsonObject& document);
  static void writeCockpitBytes(const QByteArray& bytes);
  static QByteArray cockpitBytes();
  static QJsonArray writtenSlots();
  // The inode of the cockpit file: every write replaces the file, so a new inode is a new write.
  static quint64 cockpitInode();
  // A transcript <sessionId>.jsonl in the agent's projects folder for `cwd`.
  static QString writeTranscript(const QString& cwd, const QString& sessionId);
  static QString transcriptPath(const QString& cwd, const QString& sessionId);
  // An agent card forking `source` in `cwd`.
  static CockpitSession::Creation forkOf(const QString& cwd, const QString& source);
  // Sets these fields of the agent's session file.
  static void amendSessionRecord(qint32 pid, const QJsonObject& fields);
  static QString sessionFile(qint32 pid);
  static QJsonObject sessionRecord(qint32 pid);
  static void writeSessionRecord(qint32 pid, const QJsonObject& record);
  static QStringList argv(qint32 pid);
  // What the card's running agent resumes: the session after --resume (empty without one), and
  // whether as a fork of it (--fork-session).
  struct Resumed {
    QString session;
    bool fork = false;
  };
  static Resumed resumedBy(const CockpitSession& card);
  // The session from which the agent's print run made the fork session `session`, with the point
  // it was cut at (empty when none was given); an empty source when no run made it.
  struct MadeFrom {
    QString source;
    QString point;
  };
  static MadeFrom madeFrom(const QString& session);
  // Appends a record with this uuid and text to the transcript of `sessionId` in `cwd`.
  static void appendRecord(const QString& cwd, const QString& sessionId, const QString& uuid, const QString& text);
  static QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

  // The fake agent's log of what peers wrote into its messaging socket.
  static QByteArray socketLog(qint32 pid);
  // An agent card opened in `folder` (its socket listening when `reachable`), paired by ticks.
  CockpitSession* pairedAgent(CockpitStore& store, const QString& folder, bool reachable = true);
  // A paired agent card in $HOME/w/api whose live session, the fork's parent, has a transcript;
  // and a fork of it, null when either did not open.
  struct ForkOfPairedOrigin {
    QString parent;
    CockpitSession* fork = nullptr;
  };
  ForkOfPairedOrigin forkOfPairedOrigin(CockpitStore& store);
  // Ticks until `holds` or the deadline.
  static bool tickUntil(CockpitStore& store, const std::function<bool()>& holds);
  // An agent session started outside the cockpit: a `sleep` described by a session file of its
  // own, started `secondsAgo` before now by its record, addressable through a socket file in `cwd`
  // when asked. Ended in TearDown.
  LiveSession startOutside(const QString& sessionId, const QString& cwd, const std::optional<QString>& name,
                           int secondsAgo = 0, bool addressable = false);
  // The same agent session run by `program`.
  LiveSession startOutside(const QString& program, const QStringList& arguments, const QString& sessionId,
                           const QString& cwd, const std::optional<QString>& name, int secondsAgo, bool addressable);
  std::vector<std::unique_ptr<QProcess>> outside;
  // An outside agent session whose child process is published as a channel session pushing to
  // 127.0.0.1:`port` with `token`, as the ferrule an agent starts publishes itself in
  // ~/.ambrel/sessions. The child ends in TearDown, before the agent.
  ChannelSession startOutsideWithChannel(const QString& sessionId, const QString& cwd, quint16 port,
                                         const QString& token);
  struct ChannelChild {
    pid_t pid;
    pid_t agent;
  };
  std::vector<ChannelChild> channelChildren;

  // A card made by hand (a group, a parent, a fork...), listed first and started unless `deferred`.
  CockpitSession* addCard(CockpitStore& store, CockpitSession::Creation creation, bool start = true);
  // An unstarted agent card in $HOME/w/w, listed first and resolved to the live session `sessionId`.
  CockpitSession* resolvedCard(CockpitStore& store, const QString& sessionId, const QString& name = QStringLiteral("a"));
  // The text written into a card's terminal so far, as the fake agent logged it.
  static QByteArray agentInput(CockpitSession& card) { return input(card.terminal()->processId()); }

  QStringList pickedFolders;
  QStringList prompts;  // what the folder chooser was asked with
};
