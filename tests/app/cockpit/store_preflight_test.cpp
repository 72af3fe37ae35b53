#include <QJsonArray>
#include <QSet>

#include "card/cockpit_session.h"
#include "tendrel/tendrel_context.h"
#include "tendrel/tendrel_preflight.h"
#include "transcripts/usage_pricing.h"
#include "vault/env_vault.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"
#include "store_fixture.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_preflight.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"

namespace {

using Program = CockpitPrefs::Program;
using Kind = TendrelHazard::Kind;

class StorePreflightTest : public StoreFixture {
 protected:
  void TearDown() override {
    stores().vaults.setVaults({});
    qunsetenv("ENABLE_TOOL_SEARCH");
    StoreFixture::TearDown();
  }

  static EnvVault vault(const char* id, VaultKind kind, const QList<std::pair<const char*, const char*>>& pairs) {
    EnvVault made;
    made.id = made.name = QString::fromUtf8(id);
    made.kind = kind;
    for (const auto& [key, value] : pairs) {
      EnvVar var;
      var.key = QString::fromUtf8(key);
      var.value = QString::fromUtf8(value);
      made.vars.append(var);
    }
    return made;
  }

  // A gateway vault that routes the agent elsewhere and a plain vault with a token that also turns
  // tool search off, both remembered for `folder`'s agent cards.
  void rememberBothVaults(CockpitStore& store, const QString& folder) {
    stores().vaults.setVaults(
        {vault("gw", VaultKind::gateway, {{"ANTHROPIC_BASE_URL", "http://127.0.0.1:9/elsewhere"}}),
         vault("plain", VaultKind::generic, {{"SERVICE_TOKEN", "tok-plain-123"}, {"ENABLE_TOOL_SEARCH", "0"}})});
    store.persistence().prefs().rememberVaults({QStringLiteral("gw"), QStringLiteral("plain")}, folder, Program::agent);
  }

  // An unstarted agent card of `cwd`, resolved to the live session `sessionId` (named `liveName`
  // when given), with a bar armed `age` seconds before `now`.
  CockpitSession* warmCard(CockpitStore& store, const QString& cwd, const QString& name, const QString& sessionId,
                           const QDateTime& now, double age, double ttl = 300,
                           const QString& model = QStringLiteral("claude-opus-5"),
                           const std::optional<QString>& liveName = std::nullopt) {
    CockpitSession::Creation creation;
    creation.cwd = cwd;
    creation.name = name;
    CockpitSession* card = addCard(store, creation, false);
    CacheBar bar;
    bar.armedAt = now.addMSecs(qint64(-age * 1000));
    bar.ttl = ttl;
    bar.ttlKnown = true;
    bar.prefixTokens = 40000;
    bar.freshPrefixTokens = 12000;
    bar.model = model;
    card->setCacheBar(bar);
    QHash<QUuid, LiveSession> resolved = store.live().resolved();
    LiveSession live;
    live.sessionId = sessionId;
    live.name = liveName;
    resolved.insert(card->id(), live);
    CockpitStoreProbe::setResolved(store, resolved);
    CockpitStoreProbe::indexCards(store);
    QSet<QUuid> forkable = store.live().forkable();
    forkable.insert(card->id());
    CockpitStoreProbe::setForkable(store, forkable);
    return card;
  }

  static QSet<QString> recordedEnvironment(CockpitSession& card) {
    QSet<QString> pairs;
    for (const QJsonValue& pair : record(card.terminal()->processId()).value(QStringLiteral("env")).toArray())
      pairs.insert(pair.toString());
    return pairs;
  }
  static QSet<QString> asPairs(const QMap<QString, QString>& environment) {
    QSet<QString> pairs;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) pairs.insert(it.key() + u'=' + it.value());
    return pairs;
  }
};

// The hazards describe the card that will start: the gateway vault is not part of a fresh card, the
// plain vault is, and a vault's value beats the inherited one. The card confirmed then launches with
// exactly the environment the hazards were read from.
TEST_F(StorePreflightTest, FreshHazardsLeaveTheGatewayVaultOutAndMatchTheLaunchedEnvironment) {
  qputenv("ENABLE_TOOL_SEARCH", "1");  // inherited; the plain vault turns it off
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  rememberBothVaults(*store, api);
  const TendrelPreflightRequest request{api, AmbrelConfig::standard()};

  EXPECT_EQ(store->preflight().preflightHazards(request, std::nullopt),
            (QList<TendrelHazard>{{Kind::toolSearchOff, QStringLiteral("ENABLE_TOOL_SEARCH")}}));
  const QList<TendrelHazard> withModel = store->preflight().preflightHazards(request, QStringLiteral("opusplan"));
  ASSERT_EQ(withModel.size(), 2);
  EXPECT_EQ(withModel.last().kind, Kind::planModeSwitching);

  const QMap<QString, QString> expected = store->preflight().preflightEnvironment(request);
  EXPECT_EQ(expected.value(QStringLiteral("SERVICE_TOKEN")), QStringLiteral("tok-plain-123"));
  EXPECT_FALSE(expected.contains(QStringLiteral("ANTHROPIC_BASE_URL")));

  pickedFolders = {api};
  store->births().newSession(AmbrelConfig::standard());
  ASSERT_EQ(store->births().pendingPreflight(), request);
  EXPECT_TRUE(store->registry().sessions().isEmpty()) << "a supervised card waits for its preflight";
  store->preflight().confirmPreflight(AmbrelConfig::standard());
  ASSERT_EQ(store->registry().sessions().size(), 1);
  CockpitSession* card = store->registry().sessions().first();
  ASSERT_TRUE(waitForAgent(*card));
  EXPECT_EQ(card->vaultIds(), QStringList{"plain"});
  EXPECT_EQ(recordedEnvironment(*card), asPairs(expected));
}

TEST_F(StorePreflightTest, AForksHazardsFollowTheSourceCardsVaults) {
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  rememberBothVaults(*store, api);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  CockpitSession* source = warmCard(*store, api, QStringLiteral("api"), QStringLiteral("s-1"), now, 10);
  source->setVaultIds({QStringLiteral("gw")});
  const TendrelPreflightRequest request{api, AmbrelConfig::standard()};

  EXPECT_EQ(store->preflight().preflightHazards(request, std::nullopt, source->id()),
            (QList<TendrelHazard>{{Kind::customGateway, QStringLiteral("http://127.0.0.1:9/elsewhere")}}));
  const QMap<QString, QString> forked = store->preflight().preflightEnvironment(request, source->id());
  EXPECT_FALSE(forked.contains(QStringLiteral("SERVICE_TOKEN")));
  // A source that is no fork target any more gives the fresh card's hazards, as confirming would.
  EXPECT_EQ(store->preflight().preflightHazards(request, std::nullopt, QUuid::createUuid()),
            store->preflight().preflightHazards(request, std::nullopt));
}

TEST_F(StorePreflightTest, ForkCandidatesAreTheWarmForkableAgentCardsOfExactlyTheFolderLatestColdFirst) {
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Grid order, first to last: the builders prepend, so they run last to first.
  CockpitSession* noPrice = warmCard(*store, api, QStringLiteral("np"), QStringLiteral("s-np"), now, 20, 300,
                                     QStringLiteral("vendor/unpriced"));
  CockpitSession* hour = warmCard(*store, api, QStringLiteral("hour"), QStringLiteral("s-h"), now, 100, 3600, QStringLiteral("claude-opus-5"),
                                  QStringLiteral("live-hour"));
  CockpitSession* five = warmCard(*store, api, QStringLiteral("five"), QStringLiteral("s-5"), now, 50);
  warmCard(*store, api, QStringLiteral("cold-now"), QStringLiteral("s-c"), now, 300);
  warmCard(*store, folder("api/sub"), QStringLiteral("sub"), QStringLiteral("s-sub"), now, 10);
  warmCard(*store, folder("web"), QStringLiteral("web"), QStringLiteral("s-web"), now, 10);
  CockpitSession* unforkable = warmCard(*store, api, QStringLiteral("unforkable"), QStringLiteral("s-u"), now, 10);
  QSet<QUuid> forkable = store->live().forkable();
  forkable.remove(unforkable->id());
  CockpitStoreProbe::setForkable(*store, forkable);
  CockpitSession::Creation shell;
  shell.cwd = api;
  shell.program = CockpitProgram::shell();
  CockpitSession* shellCard = addCard(*store, shell, false);
  forkable.insert(shellCard->id());
  CockpitStoreProbe::setForkable(*store, forkable);

  const QList<TendrelForkCandidate> candidates = store->preflight().forkCandidates(api, now);
  QStringList names;
  for (const TendrelForkCandidate& c : candidates) names.append(c.name);
  // coldAt: hour now + 3500 s, np now + 280 s, five now + 250 s; cold-now went cold at `now`.
  EXPECT_EQ(names, (QStringList{"live-hour", "np", "five"}));
  ASSERT_EQ(candidates.size(), 3);
  EXPECT_EQ(candidates[0].cardId, hour->id());
  EXPECT_EQ(candidates[0].coldAt, hour->cacheBar().resumeCost()->coldAt);
  EXPECT_EQ(candidates[0].prefixTokens, 40000);
  const double input = UsagePricing::rate(UsagePricing::canonical(QStringLiteral("claude-opus-5")))->input;
  ASSERT_TRUE(candidates[0].firstMessageDelta && candidates[2].firstMessageDelta);
  EXPECT_DOUBLE_EQ(*candidates[0].firstMessageDelta, (2.0 * 12000 - 0.1 * 40000) * input / 1e6);
  EXPECT_DOUBLE_EQ(*candidates[2].firstMessageDelta, (1.25 * 12000 - 0.1 * 40000) * input / 1e6);
  EXPECT_EQ(candidates[1].cardId, noPrice->id());
  EXPECT_FALSE(candidates[1].firstMessageDelta.has_value()) << "an unpriced model is listed without a delta";
  EXPECT_EQ(candidates[2].cardId, five->id());
}

TEST_F(StorePreflightTest, TheFoldersAuditNeedsAProfileWithAPositiveMedianTurnCount) {
  auto store = makeStore();
  TendrelContext::Profiles profiles;
  const auto add = [&](const char* path, qint64 prefix, std::optional<qint64> turns) {
    profiles.insert(QString::fromUtf8(path), ProjectContextProfile{QString::fromUtf8(path), prefix, turns, 3});
  };
  add("/p/heavy", 60000, 12);
  add("/p/zero", 30000, 0);
  add("/p/none", 30000, std::nullopt);
  add("/p/light1", 9000, 5);
  add("/p/light2", 11000, 5);
  CockpitStoreProbe::setContextProfiles(*store, profiles);

  for (const char* empty : {"/p/zero", "/p/none", "/p/unknown", "/p"})
    EXPECT_EQ(store->preflight().preflightContextAudit(QString::fromUtf8(empty)), std::nullopt) << empty;
  const std::optional<QString> standard = AmbrelConfig::standard().model;
  const QString model = standard && !standard->isEmpty() ? *standard : QStringLiteral("claude-opus-5");
  const auto audit = store->preflight().preflightContextAudit(QStringLiteral("/p/heavy"));
  ASSERT_TRUE(audit.has_value());
  EXPECT_EQ(audit, TendrelContext::audit(60000, TendrelContext::corpus(profiles), 12, model));
}

TEST_F(StorePreflightTest, ConfirmingStartsTheWaitingCardOnceInFullViewWithTheConfirmedConfiguration) {
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  rememberBothVaults(*store, api);
  openAgent(*store, folder("other"));
  pickedFolders = {api};
  const AmbrelConfig offered = AmbrelConfig::standard();
  store->births().newSession(offered);
  AmbrelConfig chosen = offered;
  chosen.forceFiveMinute = !offered.forceFiveMinute;  // the sheet's choice, not the request's

  store->preflight().confirmPreflight(chosen);
  EXPECT_EQ(store->births().pendingPreflight(), std::nullopt);
  ASSERT_EQ(store->registry().sessions().size(), 2);
  CockpitSession* card = store->registry().sessions().first();
  EXPECT_EQ(card->cwd(), api);
  EXPECT_EQ(card->requestedName(), QStringLiteral("api"));
  EXPECT_EQ(card->ambrel(), chosen);
  EXPECT_EQ(card->vaultIds(), QStringList{"plain"});
  EXPECT_FALSE(card->resumeSessionId().has_value());
  EXPECT_EQ(store->focus().activeTerminal(), card->id());
  EXPECT_EQ(store->layout().focused(), card->id());
  const std::optional<AppWorkspace> workspace = store->userStores().workspaces.active();
  ASSERT_TRUE(workspace.has_value());
  EXPECT_EQ(workspace->focusedSessionId, card->id());
  EXPECT_EQ(writtenSlots().size(), 2) << "persisted";

  store->preflight().confirmPreflight(chosen);
  EXPECT_EQ(store->registry().sessions().size(), 2) << "no request waits any more";
}

TEST_F(StorePreflightTest, ConfirmingAForkResumesTheSourcesLiveSessionElseStartsFresh) {
  auto store = makeStore();
  restore(*store);
  const QString api = folder("api");
  rememberBothVaults(*store, api);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  CockpitSession* source = warmCard(*store, api, QStringLiteral("api"), QStringLiteral("s-1"), now, 10, 300,
                                    QStringLiteral("claude-opus-5"), QStringLiteral("backend"));
  source->setVaultIds({QStringLiteral("gw")});
  const AmbrelConfig config = AmbrelConfig::standard();

  store->births().setPendingPreflight(TendrelPreflightRequest{api, config});
  store->preflight().confirmPreflight(config, source->id());
  CockpitSession* fork = store->registry().sessions().first();
  ASSERT_NE(fork, source);
  EXPECT_EQ(fork->requestedName(), QStringLiteral("backend-fork"));
  EXPECT_EQ(fork->resumeSessionId(), QStringLiteral("s-1"));
  EXPECT_TRUE(fork->forkFromResume());
  EXPECT_EQ(fork->vaultIds(), QStringList{"gw"});
  EXPECT_EQ(fork->ambrel(), config);
  EXPECT_EQ(store->layout().focused(), fork->id());

  // The source's session ended before the user confirmed: a fresh card, not told.
  CockpitStoreProbe::setResolved(*store, {});
  store->births().setPendingPreflight(TendrelPreflightRequest{api, config});
  store->preflight().confirmPreflight(config, source->id());
  CockpitSession* fresh = store->registry().sessions().first();
  EXPECT_FALSE(fresh->resumeSessionId().has_value());
  EXPECT_EQ(fresh->vaultIds(), QStringList{"plain"});

  // No request waits: a fork confirmation starts nothing either.
  const qsizetype cards = store->registry().sessions().size();
  store->preflight().confirmPreflight(config, source->id());
  EXPECT_EQ(store->registry().sessions().size(), cards);
}

}  // namespace
