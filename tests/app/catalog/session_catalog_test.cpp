#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

#include "catalog/session_catalog.h"
#include "catalog/session_filter.h"
#include "catalog/session_prefs.h"
#include "support/test_env.h"

namespace {

QDateTime at(int minute) { return QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC); }

LiveSession live(const QString& id, const QString& cwd, int startedMinute, std::optional<QString> name = {}) {
  LiveSession s;
  s.pid = 4242;
  s.sessionId = id;
  s.cwd = cwd;
  s.startedAt = at(startedMinute);
  s.name = std::move(name);
  return s;
}

SessionSummary summary(const QString& id, int lastMinute, const QString& project = {}, std::optional<double> cost = {},
                       std::optional<QString> title = {}, std::optional<QString> slug = {}) {
  SessionSummary s;
  s.sessionId = id;
  s.cwd = project.isEmpty() ? QString() : QStringLiteral("/src/") + project;
  s.projectLabel = project;
  s.firstAt = at(0);
  s.lastAt = at(lastMinute);
  s.turns = 1;
  s.cost = cost;
  s.title = std::move(title);
  s.slug = std::move(slug);
  return s;
}

class SessionCatalogTest : public ::testing::Test {
 protected:
  SessionPrefs prefs{testenv::home() + QStringLiteral("/prefs.json")};
  QStringList ids(const QList<SessionCard>& cards) {
    QStringList result;
    for (const SessionCard& c : cards) result << c.sessionId;
    return result;
  }
};

TEST_F(SessionCatalogTest, FilterRawValuesAreExact) {
  EXPECT_EQ(SessionFilters::fromRaw(QStringLiteral("live")), SessionFilter::live);
  EXPECT_EQ(SessionFilters::fromRaw(QStringLiteral("favorites")), SessionFilter::favorites);
  EXPECT_EQ(SessionFilters::fromRaw(QStringLiteral("All")), std::nullopt);
  for (SessionFilter f : {SessionFilter::live, SessionFilter::all, SessionFilter::favorites})
    EXPECT_EQ(SessionFilters::fromRaw(SessionFilters::rawValue(f)), f);
}

TEST_F(SessionCatalogTest, DerivedNamesFoldersAndLabels) {
  struct Case {
    const char* what;
    SessionCard card;
    QString displayName, cwd, projectLabel;
    std::optional<QString> subtitle;
  };
  SessionCard liveOnly{QStringLiteral("live-only-id"), live(QStringLiteral("live-only-id"), QStringLiteral("/src/api/"), 1)};
  SessionCard emptyCwd{QStringLiteral("b"), live(QStringLiteral("b"), QStringLiteral("/src/web"), 1), summary(QStringLiteral("b"), 2)};
  SessionCard bare{QStringLiteral("0123456789abcdef"), std::nullopt, summary(QStringLiteral("0123456789abcdef"), 2)};
  SessionCard titled{QStringLiteral("t"), std::nullopt,
                     summary(QStringLiteral("t"), 2, QStringLiteral("core"), {}, QStringLiteral("Fix login"), QStringLiteral("fix-slug"))};
  SessionCard aliased = titled;
  aliased.alias = QStringLiteral("mine");
  SessionCard named{QStringLiteral("n"), live(QStringLiteral("n"), QStringLiteral("/w"), 1, QStringLiteral("")),
                    summary(QStringLiteral("n"), 2, {}, {}, QStringLiteral(""), QStringLiteral("slug-n"))};
  const Case cases[] = {
      {"live only, with no name: its folder's name, folder and label from the process", liveOnly, QStringLiteral("api"),
       QStringLiteral("/src/api/"),
       QStringLiteral("api"), std::nullopt},
      {"a summary with an empty folder hides the live one; the label falls back", emptyCwd, QStringLiteral("#b"),
       QString(), QStringLiteral("web"), std::nullopt},
      {"nothing to name it by", bare, QStringLiteral("#01234567"), QString(), QString(), std::nullopt},
      {"named by its title: no subtitle", titled, QStringLiteral("Fix login"), QStringLiteral("/src/core"),
       QStringLiteral("core"), std::nullopt},
      {"an alias wins; the title becomes the subtitle", aliased, QStringLiteral("mine"), QStringLiteral("/src/core"),
       QStringLiteral("core"), QStringLiteral("Fix login")},
      {"empty names are skipped", named, QStringLiteral("slug-n"), QString(), QStringLiteral("w"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.card.displayName(), c.displayName);
    EXPECT_EQ(c.card.cwd(), c.cwd);
    EXPECT_EQ(c.card.projectLabel(), c.projectLabel);
    EXPECT_EQ(c.card.subtitle(), c.subtitle);
  }
}

TEST_F(SessionCatalogTest, AddressFollowsTheSocketFile) {
  const QString socket = testenv::home() + QStringLiteral("/agent.sock");
  SessionCard card{QStringLiteral("a"), live(QStringLiteral("a"), QStringLiteral("/w"), 1, QStringLiteral("worker"))};
  card.live->messagingSocketPath = socket;
  EXPECT_FALSE(card.isAddressable());
  ASSERT_TRUE(testenv::writeFile(socket, ""));
  EXPECT_TRUE(card.isAddressable());
  EXPECT_EQ(card.address(), QStringLiteral("worker"));
  QFile::remove(socket);
  EXPECT_FALSE(card.isAddressable());
  EXPECT_EQ(card.address(), std::nullopt);
}

TEST_F(SessionCatalogTest, LastActivityIsTheLatestOfItsMoments) {
  SessionCard card{QStringLiteral("a"), live(QStringLiteral("a"), QStringLiteral("/w"), 30), summary(QStringLiteral("a"), 20)};
  EXPECT_EQ(card.lastActivity(), at(30));
  card.lastMessage = TranscriptMessage{TranscriptMessage::Role::Assistant, QStringLiteral("hi"), at(40)};
  EXPECT_EQ(card.lastActivity(), at(40));
  EXPECT_EQ(SessionCard{QStringLiteral("x")}.lastActivity(), SessionCard::distantPast());
}

TEST_F(SessionCatalogTest, MergesByIdAndSortsNewestFirstThenById) {
  const QList<LiveSession> running{live(QStringLiteral("a"), QStringLiteral("/w"), 5), live(QStringLiteral("c"), QStringLiteral("/w"), 9),
                                   live(QStringLiteral("a"), QStringLiteral("/w2"), 7)};
  const QList<SessionSummary> summaries{summary(QStringLiteral("b"), 9), summary(QStringLiteral("a"), 3),
                                        summary(QStringLiteral("d"), 1)};
  const auto cards = SessionCatalog::full(running, summaries, prefs);
  EXPECT_EQ(ids(cards), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d")}));
  // The later live entry of "a" replaced the earlier one; its summary joined it.
  EXPECT_EQ(cards[2].live->cwd, QStringLiteral("/w2"));
  ASSERT_TRUE(cards[2].usage);
}

TEST_F(SessionCatalogTest, FiltersHidingSearchAndProjects) {
  prefs.setHidden(true, QStringLiteral("hid"));
  prefs.setFavorite(true, QStringLiteral("fav"), std::nullopt);
  prefs.setAlias(QStringLiteral("Alpha Tool"), QStringLiteral("old"));
  const QList<LiveSession> running{live(QStringLiteral("run"), QStringLiteral("/src/zeta"), 50)};
  const QList<SessionSummary> summaries{
      summary(QStringLiteral("hid"), 40, QStringLiteral("beta"), 2.0),
      summary(QStringLiteral("fav"), 1, QStringLiteral("alpha"), 1.0),
      summary(QStringLiteral("old"), 2, QStringLiteral("alpha"), std::nullopt, QStringLiteral("Box fix")),
      summary(QStringLiteral("new"), 45, QStringLiteral("beta"), 0.5),
      summary(QStringLiteral("hid"), 40, QStringLiteral("beta"), 2.0),
  };
  struct Case {
    const char* what;
    SessionCatalog::Query query;
    QStringList ids;
    int hidden;
    QStringList projects;
  };
  const QDateTime cut = at(30);
  const Case cases[] = {
      {"all, nothing hidden", {}, {"run", "new", "hid", "old", "fav"}, 1, {"beta", "alpha", "zeta"}},
      {"auto-hide: old past sessions go, favourites and live stay",
       {SessionFilter::all, {}, {}, cut, false}, {"run", "new", "fav"}, 2, {"beta", "alpha", "zeta"}},
      {"hidden shown still counted", {SessionFilter::all, {}, {}, cut, true}, {"run", "new", "hid", "old", "fav"}, 2,
       {"beta", "alpha", "zeta"}},
      {"live: never hidden", {SessionFilter::live, {}, {}, cut, false}, {"run"}, 0, {"zeta"}},
      {"favorites", {SessionFilter::favorites, {}, {}, cut, false}, {"fav"}, 0, {"alpha"}},
      {"a project filter keeps every project listed", {SessionFilter::all, {}, QStringLiteral("nowhere"), {}, true}, {}, 0,
       {"beta", "alpha", "zeta"}},
      {"project", {SessionFilter::all, {}, QStringLiteral("alpha"), {}, true}, {"old", "fav"}, 0, {"beta", "alpha", "zeta"}},
      {"blank query searches nothing", {SessionFilter::all, QStringLiteral(" \n\t "), {}, {}, true},
       {"run", "new", "hid", "old", "fav"}, 1, {"beta", "alpha", "zeta"}},
      {"a query spans two fields, case folded", {SessionFilter::all, QStringLiteral(" TOOL BOX "), {}, {}, true}, {"old"}, 1,
       {"beta", "alpha", "zeta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = SessionCatalog::build(running, summaries, prefs, c.query);
    EXPECT_EQ(ids(result.cards), c.ids);
    EXPECT_EQ(result.hiddenCount, c.hidden);
    EXPECT_EQ(result.projects, c.projects);
  }
}

TEST_F(SessionCatalogTest, EqualCostProjectsComeAlphabetically) {
  const QList<SessionSummary> summaries{summary(QStringLiteral("1"), 1, QStringLiteral("web")),
                                        summary(QStringLiteral("2"), 2, QStringLiteral("api")),
                                        summary(QStringLiteral("3"), 3)};
  const auto result = SessionCatalog::build({}, summaries, prefs, {});
  EXPECT_EQ(result.projects, (QStringList{QStringLiteral("api"), QStringLiteral("web")}));
  // A card without a label is dropped by any project filter.
  EXPECT_TRUE(SessionCatalog::build({}, summaries, prefs, {SessionFilter::all, {}, QString(), {}, true}).cards.isEmpty());
}

TEST_F(SessionCatalogTest, BuildingWritesNothing) {
  SessionCatalog::build({live(QStringLiteral("a"), QStringLiteral("/w"), 1)}, {summary(QStringLiteral("b"), 1)}, prefs, {});
  EXPECT_FALSE(QFile::exists(prefs.file()));
}

}  // namespace
