#include <QDateTime>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "groups/work_group_store.h"
#include "store_fixture.h"
#include "support/hook_test_client.h"
#include "decisions/app_state.h"
#include "cockpit/card_fleet.h"

namespace {

class StoreFleetTest : public StoreFixture {
 protected:
  // An unstarted card in $HOME/w/<folderName>, listed first.
  CockpitSession* card(CockpitStore& store, const QString& requestedName, const QString& folderName,
                       CockpitSession::Program program = CockpitSession::Program::agent()) {
    CockpitSession::Creation creation;
    creation.cwd = folder(folderName);
    creation.name = requestedName;
    creation.program = program;
    return addCard(store, creation, false);
  }
  static LiveSession live(const QString& sessionId, const QString& cwd) {
    LiveSession session;
    session.sessionId = sessionId;
    session.cwd = cwd;
    return session;
  }
  static const FleetRow* rowOf(const FleetSnapshot& snapshot, const CockpitSession* card) {
    for (const FleetRow& row : snapshot.rows)
      if (row.cardId == card->id()) return &row;
    return nullptr;
  }
  static QStringList refIds(const CockpitStore& store) {
    QStringList ids;
    for (const SessionTokenTailer::Ref& ref : store.fleet().tokenRaceRefs()) {
      EXPECT_FALSE(ref.transcriptPath.has_value());
      ids << ref.sessionId;
    }
    return ids;
  }
};

TEST_F(StoreFleetTest, EachKindOfCardGivesItsRowAndRaceReference) {
  auto store = makeStore();
  const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(60);
  // Added last-first: the cockpit lists them as plain, working, exited, waiting, shell, child,
  // loner, deferred, blank.
  CockpitSession* blank = card(*store, QStringLiteral("blank"), QStringLiteral("blank"));
  CockpitSession::Creation deferredCreation;
  deferredCreation.cwd = folder(QStringLiteral("sleepy"));
  deferredCreation.name = QStringLiteral("sleepy");
  deferredCreation.deferred = true;
  CockpitSession* deferred = addCard(*store, deferredCreation, false);
  CockpitSession* loner = card(*store, QStringLiteral("loner"), QStringLiteral("loner"));
  CockpitSession::Creation childCreation;
  childCreation.cwd = folder(QStringLiteral("loner"));
  childCreation.name = QStringLiteral("drawer");
  childCreation.parentSessionId = loner->id();
  CockpitSession* child = addCard(*store, childCreation, false);
  CockpitSession* shell = card(*store, QStringLiteral("sh"), QStringLiteral("tools"), CockpitSession::Program::shell());
  CockpitSession* waiting = card(*store, QStringLiteral("waiter"), QStringLiteral("w1"));
  CockpitSession* exited = card(*store, QStringLiteral("gone"), QStringLiteral("w2"));
  CockpitSession* working = card(*store, QStringLiteral("worker"), QStringLiteral("w3"));
  CockpitSession* plain = card(*store, QStringLiteral("plain"), QStringLiteral("w4"));
  ASSERT_TRUE(deferred->isDeferred());
  exited->setState(CockpitSession::State::exited(0));
  shell->setLocalName(QStringLiteral("build box"));
  const QDateTime armed = now.addSecs(-30);
  CacheBar bar;
  bar.armedAt = armed;
  bar.ttl = 3600;
  working->setCacheBar(bar);

  LiveSession waitingLive = live(QStringLiteral("s-wait"), QStringLiteral("/srv/api"));
  waitingLive.status = LiveSession::Status::idle;
  waitingLive.statusUpdatedAt = now.addSecs(-5000);  // the decision's arrival counts instead
  LiveSession workingLive = live(QStringLiteral("s-work"), QStringLiteral("/srv/web/"));
  workingLive.tempo = LiveSession::Tempo::active;
  workingLive.statusUpdatedAt = now.addSecs(-20);
  workingLive.waitingFor = QStringLiteral("not shown on a working row");
  LiveSession plainLive = live(QStringLiteral("s-plain"), QStringLiteral("/srv/plain"));
  plainLive.name = QStringLiteral("plain agent");
  CockpitStoreProbe::setResolved(
      *store, {{waiting->id(), waitingLive},
               {exited->id(), live(QStringLiteral("s-gone"), QStringLiteral("/srv/gone"))},
               {working->id(), workingLive},
               {plain->id(), plainLive},
               {child->id(), live(QStringLiteral("s-child"), QStringLiteral("/srv/child"))},
               {deferred->id(), live(QStringLiteral("s-sleep"), QStringLiteral("/srv/sleep"))},
               {blank->id(), live(QString(), QStringLiteral("/srv/blank"))}});
  CockpitStoreProbe::setTitles(*store, {{blank->id(), QString()}, {waiting->id(), QStringLiteral("Fix the login")}});
  const LiveTotals totals{60, 30, 10, 5, std::nullopt, std::nullopt};
  CockpitStoreProbe::setTimes(*store, {{working->id(), totals}});
  store->userStores().groups.setGroups(
      {WorkGroup{.id = QStringLiteral("grey"), .name = QStringLiteral("grey"), .sessionIds = {QStringLiteral("s-plain")}},
       WorkGroup{.id = QStringLiteral("team"),
                 .name = QStringLiteral("team"),
                 .colorHex = QStringLiteral("#E5484D"),
                 .sessionIds = {QStringLiteral("s-wait"), QStringLiteral("s-work"), QStringLiteral("s-plain")}}});
  // An alias for the id the loner would resume: a card without a live session looks none up.
  SessionPrefs::shared().setAlias(QStringLiteral("never shown"), QStringLiteral("s-old"));

  AppState state;
  store->fleet().setAppState(&state);
  hooktest::Client other, mine;
  ASSERT_TRUE(other.send(hooktest::line(hooktest::bashRequest(QStringLiteral("s-child")))));
  ASSERT_TRUE(mine.send(hooktest::line(hooktest::bashRequest(QStringLiteral("s-wait")))));
  ASSERT_TRUE(eventually([&] { return state.pending().size() == 2; }));
  QDateTime receivedAt;
  for (const PendingDecision& decision : state.pending())
    if (decision.sessionId == QStringLiteral("s-wait")) receivedAt = decision.receivedAt;

  const FleetSnapshot snapshot = store->fleet().fleetSnapshot(now);
  // Waiting, working, then the resting ones by name; the child, the deferred and the exited card
  // have no row.
  QList<QUuid> order;
  for (const FleetRow& row : snapshot.rows) order << row.cardId;
  EXPECT_EQ(order, (QList<QUuid>{waiting->id(), working->id(), blank->id(), shell->id(), loner->id(), plain->id()}));

  const FleetRow* w = rowOf(snapshot, waiting);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->sessionId, QStringLiteral("s-wait"));
  EXPECT_EQ(w->state, FleetState::esperando);
  EXPECT_EQ(w->name, QStringLiteral("Fix the login"));
  EXPECT_EQ(w->project, QStringLiteral("api"));
  EXPECT_EQ(w->holder, WaitHolder::nossoPainel);
  EXPECT_EQ(w->detail, QStringLiteral("Bash"));
  ASSERT_TRUE(w->elapsed.has_value());
  EXPECT_NEAR(*w->elapsed, receivedAt.msecsTo(now) / 1000.0, 0.01);
  EXPECT_EQ(w->groupHex, QStringLiteral("#E5484D"));
  EXPECT_EQ(w->harness, AgentHarness::claudeCode);
  EXPECT_FALSE(w->totals.has_value());

  const FleetRow* k = rowOf(snapshot, working);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->state, FleetState::trabalhando);
  EXPECT_EQ(k->name, QStringLiteral("worker"));
  EXPECT_EQ(k->project, QStringLiteral("web"));
  EXPECT_EQ(k->elapsed, 20.0);
  EXPECT_FALSE(k->holder.has_value());
  EXPECT_FALSE(k->detail.has_value());
  EXPECT_EQ(k->totals, totals);
  EXPECT_EQ(k->groupHex, QStringLiteral("#E5484D"));
  EXPECT_EQ(k->cacheBarArmedAt, armed);
  EXPECT_EQ(k->cacheBarTTL, 3600);

  const FleetRow* s = rowOf(snapshot, shell);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->state, FleetState::repouso);
  EXPECT_EQ(s->name, QStringLiteral("build box"));
  EXPECT_EQ(s->project, QStringLiteral("tools"));
  EXPECT_FALSE(s->harness.has_value());
  EXPECT_FALSE(s->sessionId.has_value());

  const FleetRow* l = rowOf(snapshot, loner);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->name, QStringLiteral("loner"));
  EXPECT_EQ(l->project, QStringLiteral("loner"));  // the card's own folder
  EXPECT_FALSE(l->sessionId.has_value());
  EXPECT_FALSE(l->groupHex.has_value());
  EXPECT_FALSE(l->elapsed.has_value());
  EXPECT_EQ(l->harness, AgentHarness::claudeCode);
  EXPECT_EQ(l->cacheBarTTL, 300);

  const FleetRow* b = rowOf(snapshot, blank);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->sessionId, QString());  // present, and empty
  EXPECT_EQ(b->name, QString());       // an empty title still wins over the requested name
  EXPECT_FALSE(b->groupHex.has_value());

  const FleetRow* p = rowOf(snapshot, plain);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, QStringLiteral("plain agent"));
  EXPECT_FALSE(p->groupHex.has_value()) << "the first group holding the session has no colour";

  // Agent cards with a non-empty live session id, in the cockpit's order, the exited one included.
  EXPECT_EQ(refIds(*store), (QStringList{QStringLiteral("s-plain"), QStringLiteral("s-work"),
                                         QStringLiteral("s-gone"), QStringLiteral("s-wait")}));
  store->fleet().setAppState(nullptr);
}

TEST_F(StoreFleetTest, TheNameComesFromAliasTitleSessionNameLocalNameRequestedNameInThatOrder) {
  struct Case {
    const char* label;
    std::optional<QString> sessionId;  // none: no live session
    std::optional<QString> alias;
    std::optional<QString> title;
    std::optional<QString> liveName;
    std::optional<QString> localName;
    QString expected;
  };
  const QString T = QStringLiteral("title"), L = QStringLiteral("live name"), N = QStringLiteral("local");
  const Case cases[] = {
      {"alias wins", QStringLiteral("a1"), QStringLiteral("Nick"), T, L, N, QStringLiteral("Nick")},
      {"empty alias is skipped", QStringLiteral("a2"), QString(), T, L, N, T},
      {"title over the session's name", QStringLiteral("a3"), std::nullopt, T, L, N, T},
      {"session name over the local name", QStringLiteral("a4"), std::nullopt, std::nullopt, L, N, L},
      {"empty session name ends the search", QStringLiteral("a5"), std::nullopt, std::nullopt, QString(), N, QString()},
      {"local name", QStringLiteral("a6"), std::nullopt, std::nullopt, std::nullopt, N, N},
      {"requested name", QStringLiteral("a7"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       QStringLiteral("requested")},
      {"no live session: title", std::nullopt, std::nullopt, T, std::nullopt, N, T},
      {"no live session: local name", std::nullopt, std::nullopt, std::nullopt, std::nullopt, N, N},
      {"no live session: requested name", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
       QStringLiteral("requested")},
  };
  auto store = makeStore();
  QHash<QUuid, LiveSession> resolved;
  QHash<QUuid, QString> titles;
  QHash<QString, QString> aliases;
  QList<std::pair<const Case*, CockpitSession*>> cards;
  for (const Case& c : cases) {
    CockpitSession* made = card(*store, QStringLiteral("requested"), QStringLiteral("names"));
    made->setLocalName(c.localName);
    if (c.sessionId) {
      LiveSession session = live(*c.sessionId, made->cwd());
      session.name = c.liveName;
      resolved.insert(made->id(), session);
      if (c.alias) aliases.insert(*c.sessionId, *c.alias);
    }
    if (c.title) titles.insert(made->id(), *c.title);
    cards.append({&c, made});
  }
  CockpitStoreProbe::setResolved(*store, resolved);
  CockpitStoreProbe::setTitles(*store, titles);
  SessionPrefs::shared().setAliases(aliases);  // as a loaded file may hold them, empty one included

  const FleetSnapshot snapshot = store->fleet().fleetSnapshot(QDateTime::currentDateTimeUtc());
  ASSERT_EQ(snapshot.rows.size(), static_cast<qsizetype>(std::size(cases)));
  for (const auto& [c, made] : cards) {
    const FleetRow* row = rowOf(snapshot, made);
    ASSERT_NE(row, nullptr) << c->label;
    EXPECT_EQ(row->name, c->expected) << c->label;
  }
}

}  // namespace
