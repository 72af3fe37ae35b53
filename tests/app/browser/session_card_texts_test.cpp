// What a session card shows, from the card alone: stats, the status dot, the footer, conflicts,
// the actions menu by kind of card, and outside texts kept on one line.
#include <gtest/gtest.h>

#include "browser/session_card_texts.h"
#include "support/test_env.h"

using namespace SessionCardTexts;

namespace {

SessionCard withSummary(std::optional<double> cost = std::nullopt, qint64 tokens = 0) {
  SessionSummary usage;
  usage.sessionId = "s";
  usage.cost = cost;
  usage.tokens = tokens;
  usage.cwd = testenv::home();
  return SessionCard{"s", std::nullopt, usage};
}

SessionCard live(std::optional<LiveSession::Tempo> tempo = std::nullopt) {
  LiveSession session;
  session.sessionId = "l";
  session.tempo = tempo;
  return SessionCard{"l", session};
}

FileConflict conflictOn(const QString& path) {
  FileConflict conflict;
  conflict.path = path;
  return conflict;
}

}  // namespace

TEST(SessionCardTextsTest, StatsTexts) {
  EXPECT_EQ(costText(SessionCard{"x"}), QStringLiteral("\u2014"));
  EXPECT_EQ(costText(withSummary()), QStringLiteral("\u2014"));
  struct Cost {
    double value;
    const char* text;
  };
  for (const Cost& c : {Cost{9.996, "$10.00"}, Cost{10, "$10"}, Cost{0, "$0.00"}, Cost{123.4, "$123"}})
    EXPECT_EQ(costText(withSummary(c.value)), QString::fromLatin1(c.text)) << c.value;
  struct Tokens {
    qint64 count;
    const char* text;
  };
  for (const Tokens& t : {Tokens{999, "999"}, Tokens{1000, "1k"}, Tokens{1499, "1k"}, Tokens{999'999, "1000k"},
                          Tokens{1'000'000, "1.0M"}, Tokens{12'345'678, "12.3M"}})
    EXPECT_EQ(compact(t.count), QString::fromLatin1(t.text)) << t.count;
  EXPECT_EQ(tokensText(live()), QStringLiteral("0"));
  EXPECT_EQ(turnsText(live()), QStringLiteral("0"));

  SessionCard spanned = withSummary();
  spanned.usage->firstAt = QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC);
  spanned.usage->lastAt = spanned.usage->firstAt.addSecs(59);
  EXPECT_FALSE(spanText(spanned));
  spanned.usage->lastAt = spanned.usage->firstAt.addSecs(60);
  ASSERT_TRUE(spanText(spanned));
  EXPECT_FALSE(spanText(live()));
}

TEST(SessionCardTextsTest, DotFooterAndTooltip) {
  EXPECT_EQ(dotTone(withSummary()), DotTone::ended);
  EXPECT_EQ(dotTone(live(LiveSession::Tempo::active)), DotTone::active);
  EXPECT_EQ(dotTone(live(LiveSession::Tempo::blocked)), DotTone::blocked);
  EXPECT_EQ(dotTone(live(LiveSession::Tempo::idle)), DotTone::idle);
  EXPECT_EQ(dotTone(live()), DotTone::idle);

  struct Help {
    const char* what;
    std::optional<QString> needs, detail;
    std::optional<LiveSession::Status> status;
    QString text;
  };
  const Help helps[] = {
      {"needs over detail", "approve", "reading", LiveSession::Status::busy, "approve"},
      {"empty needs", QString(), "reading", std::nullopt, "reading"},
      {"status only", std::nullopt, std::nullopt, LiveSession::Status::waiting, "waiting"},
      {"nothing", std::nullopt, std::nullopt, std::nullopt, "Live"},
  };
  for (const Help& h : helps) {
    SessionCard card = live();
    card.live->needs = h.needs;
    card.live->detail = h.detail;
    card.live->status = h.status;
    EXPECT_EQ(dotHelp(card), h.text) << h.what;
  }
  EXPECT_EQ(dotHelp(withSummary()), QStringLiteral("Ended"));

  SessionCard gone = live();
  gone.live->messagingSocketPath = testenv::home() + "/gone.sock";
  EXPECT_EQ(footer(gone), Footer::notAddressable);
  SessionCard stored = gone;
  stored.reachable = true;  // as the catalog found it when it built the card
  EXPECT_EQ(footer(stored), Footer::addressable);
  EXPECT_FALSE(stored.address()) << "no name: nothing to copy";
  EXPECT_EQ(footer(withSummary()), Footer::ended);
}

TEST(SessionCardTextsTest, ConflictsShowTheFileNameOrTheCount) {
  const QList<FileConflict> one{conflictOn(QStringLiteral("/repo/src/deep/parser.cpp"))};
  EXPECT_EQ(conflictText(one), QStringLiteral("conflict: parser.cpp"));
  EXPECT_EQ(conflictTooltip(one), QStringLiteral("/repo/src/deep/parser.cpp"));
  const QList<FileConflict> three{conflictOn("/a/1"), conflictOn("/a/2"), conflictOn("/a/3")};
  EXPECT_EQ(conflictText(three), QStringLiteral("3 conflicts"));
  EXPECT_EQ(conflictTooltip(three), QStringLiteral("/a/1\n/a/2\n/a/3"));
  EXPECT_TRUE(conflictText({}).isEmpty());
}

TEST(SessionCardTextsTest, MenuEntriesByKindOfCard) {
  using E = MenuEntry;
  SessionCard favourite = withSummary();
  favourite.isFavorite = true;
  struct Case {
    const char* what;
    SessionCard card;
    bool canResume, folderExists;
    QList<E> entries;
  };
  const Case cases[] = {
      {"past with summary", withSummary(), true, true, {E::resume, E::analyze, E::favorite, E::rename, E::hide, E::openFolder}},
      {"no resume host", withSummary(), false, true, {E::analyze, E::favorite, E::rename, E::hide, E::openFolder}},
      {"favourite", favourite, true, false, {E::resume, E::analyze, E::favorite, E::rename}},
      {"live without summary", live(), true, false, {E::favorite, E::rename}},
  };
  for (const Case& c : cases) EXPECT_EQ(menuEntries(c.card, c.canResume, c.folderExists), c.entries) << c.what;
  EXPECT_EQ(menuText(E::favorite, favourite), QStringLiteral("Remove from favourites"));
  EXPECT_EQ(menuText(E::favorite, withSummary()), QStringLiteral("Add to favourites"));
}

