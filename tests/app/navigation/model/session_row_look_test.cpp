// What a session row shows about its card: the spent-cache rule, the supervisor's badge, the
// status dot, the height, the name's precedence and the accent, over cards that are made but not
// started.
#include <gtest/gtest.h>

#include <memory>

#include "catalog/session_prefs.h"
#include "navigation/model/session_row_look.h"

namespace {

const QDateTime kArmed = QDateTime::fromSecsSinceEpoch(1'700'000'000);

CacheBar armedBar(double ttl, std::optional<QString> invalidatedBy = {}) {
  CacheBar bar;
  bar.armedAt = kArmed;
  bar.ttl = ttl;
  bar.invalidatedBy = std::move(invalidatedBy);
  return bar;
}

NavigatorRow sessionRow(NavigatorRowKind kind = NavigatorRowKind::sessionChild) {
  NavigatorRow row;
  row.id = QStringLiteral("sess:p:1");
  row.kind = kind;
  row.title = QStringLiteral("row title");
  return row;
}

std::unique_ptr<CockpitSession> unstartedCard(CockpitProgram program, AmbrelConfig config = AmbrelConfig::off()) {
  CockpitSession::Creation creation;
  creation.cwd = QStringLiteral("/tmp");
  creation.name = QStringLiteral("requested");
  creation.program = program;
  creation.ambrel = config;
  return std::make_unique<CockpitSession>(creation);
}

}  // namespace

TEST(SessionRowLookTest, ACacheIsSpentWhenInvalidatedOrPastItsTimeToLive) {
  struct Case {
    const char* name;
    CacheBar bar;
    qint64 elapsedSeconds;
    bool spent;
  };
  const Case cases[] = {
      {"never armed, not invalidated", CacheBar{}, 1000, false},
      {"never armed but invalidated", [] { CacheBar b; b.invalidatedBy = QStringLiteral("model"); return b; }(), 0, true},
      {"invalidated whatever the TTL", armedBar(3600, QStringLiteral("/clear")), 1, true},
      {"TTL 0 counts as spent", armedBar(0), 0, true},
      {"negative TTL", armedBar(-5), 10, true},
      {"clock before the write", armedBar(300), -10, false},
      {"at the write", armedBar(300), 0, false},
      {"one second short", armedBar(300), 299, false},
      {"exactly the TTL", armedBar(300), 300, true},
      {"past it", armedBar(300), 301, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SessionRowLook::cacheQuotaDepleted(c.bar, kArmed.addSecs(c.elapsedSeconds)), c.spent) << c.name;
}

TEST(SessionRowLookTest, SupervisorTagFollowsTheCacheAndTheContextShare) {
  using Usage = CockpitSession::ContextUsage;
  struct Case {
    const char* name;
    AmbrelConfig config;
    CacheBar bar;
    std::optional<Usage> usage;
    AmbrelSessionTag tag;
  };
  const AmbrelConfig on = AmbrelConfig::standard();
  const Case cases[] = {
      {"off: supervised (no badge is drawn)", AmbrelConfig::off(), armedBar(0), Usage{900, 1000},
       AmbrelSessionTag::supervised},
      {"warm cache", on, armedBar(300), Usage{900, 1000}, AmbrelSessionTag::supervised},
      {"spent, no usage", on, armedBar(0), std::nullopt, AmbrelSessionTag::noCache},
      {"spent, window below 1", on, armedBar(0), Usage{5, 0}, AmbrelSessionTag::noCache},
      {"spent at exactly two thirds", on, armedBar(0), Usage{2, 3}, AmbrelSessionTag::discard},
      {"spent at exactly two thirds, large", on, armedBar(0), Usage{133'334, 200'001}, AmbrelSessionTag::discard},
      {"spent just below two thirds", on, armedBar(0), Usage{133'333, 200'000}, AmbrelSessionTag::noCache},
      {"invalidated, full", on, armedBar(3600, QStringLiteral("x")), Usage{1000, 1000}, AmbrelSessionTag::discard},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SessionRowLook::ambrelTag(c.config, c.bar, c.usage, kArmed.addSecs(10)), c.tag) << c.name;
  EXPECT_EQ(SessionRowLook::ambrelBadge(AmbrelSessionTag::noCache).text, QStringLiteral("no cache"));
  EXPECT_EQ(SessionRowLook::ambrelBadge(AmbrelSessionTag::discard).ink, Theme::Colors::alarm);
  EXPECT_EQ(SessionRowLook::ambrelBadge(AmbrelSessionTag::supervised).fill, Theme::Colors::tendrelSurface);
}

TEST(SessionRowLookTest, StatusDotPutsAWaitingDecisionBeforeWork) {
  using Status = LiveSession::Status;
  using Tempo = LiveSession::Tempo;
  struct Case {
    std::optional<Status> status;
    std::optional<Tempo> tempo;
    Theme::DynamicColor color;
  };
  const Case cases[] = {
      {Status::waiting, Tempo::active, Theme::Colors::cancel},
      {Status::idle, Tempo::active, Theme::Colors::liveGreen},
      {Status::busy, Tempo::blocked, Theme::Colors::liveGreen},
      {Status::busy, std::nullopt, Theme::Colors::liveGreen},
      {Status::shell, Tempo::idle, Theme::Colors::textTertiary},
      {Status::idle, Tempo::blocked, Theme::Colors::textTertiary},
      {std::nullopt, std::nullopt, Theme::Colors::textTertiary},
  };
  for (const Case& c : cases) {
    LiveSession live;
    live.status = c.status;
    live.tempo = c.tempo;
    EXPECT_EQ(SessionRowLook::statusColor(live), c.color)
        << (c.status ? LiveSession::rawValue(*c.status).toStdString() : "none") << " / "
        << (c.tempo ? LiveSession::rawValue(*c.tempo).toStdString() : "none");
  }
}

TEST(SessionRowLookTest, HeightsByKindProgramAndContextUsage) {
  struct Case {
    const char* name;
    NavigatorRowKind kind;
    std::optional<CockpitProgram> program;  // none: no card
    bool usage;
    double height;
  };
  const Case cases[] = {
      {"agent with usage", NavigatorRowKind::sessionChild, CockpitProgram::agent(), true, 40},
      {"agent without usage", NavigatorRowKind::sessionChild, CockpitProgram::agent(), false, 34},
      {"shell", NavigatorRowKind::sessionChild, CockpitProgram::shell(), true, 26},
      {"agent in a workdir row", NavigatorRowKind::workdirChild, CockpitProgram::agent(), true, 26},
      {"child terminal", NavigatorRowKind::terminalChild, CockpitProgram::shell(), false, 26},
      {"no card", NavigatorRowKind::sessionChild, std::nullopt, false, 26},
  };
  for (const Case& c : cases) {
    SessionRowLook look;
    look.row = sessionRow(c.kind);
    if (c.program) {
      look.card = SessionRowLook::Card{};
      look.card->program = *c.program;
      if (c.usage) look.card->usage = CockpitSession::ContextUsage{10, 100};
    }
    EXPECT_EQ(look.height(), c.height) << c.name;
    EXPECT_EQ(look.isAgentRow(), c.height > 26) << c.name;
  }
}

TEST(SessionRowLookTest, NamePrecedenceWithTheLiveSessionsAliasOverAll) {
  auto card = unstartedCard(CockpitProgram::agent());
  const NavigatorRow row = sessionRow();
  EXPECT_EQ(SessionRowLook::displayName(row, nullptr, nullptr, QStringLiteral("t")), QStringLiteral("row title"));
  EXPECT_EQ(SessionRowLook::displayName(row, card.get(), nullptr, std::nullopt), QStringLiteral("requested"));
  card->setLocalName(QStringLiteral("local"));
  EXPECT_EQ(SessionRowLook::displayName(row, card.get(), nullptr, std::nullopt), QStringLiteral("local"));
  LiveSession live;
  live.sessionId = QStringLiteral("live-name-test");
  live.name = QStringLiteral("live name");
  EXPECT_EQ(SessionRowLook::displayName(row, card.get(), &live, std::nullopt), QStringLiteral("live name"));
  EXPECT_EQ(SessionRowLook::displayName(row, card.get(), &live, QStringLiteral("transcript title")),
            QStringLiteral("transcript title"))
      << "the transcript title beats a local rename and the live name";
  SessionPrefs::shared().setAlias(QStringLiteral("my alias"), live.sessionId);
  EXPECT_EQ(SessionRowLook::displayName(row, card.get(), &live, QStringLiteral("transcript title")),
            QStringLiteral("my alias"));
  EXPECT_EQ(SessionRowLook::displayName(row, card.get(), nullptr, QStringLiteral("transcript title")),
            QStringLiteral("transcript title"))
      << "without a live session no alias applies";
  SessionPrefs::shared().setAlias(std::nullopt, live.sessionId);
}

TEST(SessionRowLookTest, AccentBadgeFavouriteAndTimeOfACard) {
  auto off = unstartedCard(CockpitProgram::agent());
  CacheBar spent = armedBar(0);
  off->setCacheBar(spent);
  const QDateTime now = off->startedAt().addSecs(5);
  const QSet<QString> favorites{QStringLiteral("fav-key")};
  const SessionRowLook offLook =
      SessionRowLook::make(sessionRow(), off.get(), nullptr, std::nullopt, favorites, QStringLiteral("fav-key"), now);
  EXPECT_EQ(offLook.accent, NavigatorRowAccent::none) << "off: no accent even when spent";
  EXPECT_EQ(offLook.tag, std::nullopt) << "off: no badge";
  EXPECT_TRUE(offLook.isFavorite);
  EXPECT_EQ(offLook.meta, QStringLiteral("now"));
  EXPECT_EQ(offLook.dot, Theme::Colors::textTertiary) << "no live session";

  auto supervised = unstartedCard(CockpitProgram::agent(), AmbrelConfig::standard());
  supervised->setCacheBar(armedBar(3600, QStringLiteral("model switch")));
  const SessionRowLook cold =
      SessionRowLook::make(sessionRow(), supervised.get(), nullptr, std::nullopt, {}, std::nullopt, now);
  EXPECT_EQ(cold.accent, NavigatorRowAccent::cold);
  EXPECT_EQ(cold.tag, AmbrelSessionTag::noCache);
  EXPECT_FALSE(cold.isFavorite);
  supervised->setCacheBar(armedBar(3600));
  const SessionRowLook warm = SessionRowLook::make(sessionRow(), supervised.get(), nullptr, std::nullopt, {},
                                                   std::nullopt, kArmed.addSecs(60));
  EXPECT_EQ(warm.accent, NavigatorRowAccent::tendrel);
  EXPECT_EQ(warm.tag, AmbrelSessionTag::supervised);

  const SessionRowLook cardless =
      SessionRowLook::make(sessionRow(), nullptr, nullptr, std::nullopt, favorites, std::nullopt, now);
  EXPECT_EQ(cardless.name, QStringLiteral("row title"));
  EXPECT_EQ(cardless.meta, std::nullopt);
  EXPECT_EQ(cardless.height(), 26);
  EXPECT_FALSE(cardless.isFavorite);
}
