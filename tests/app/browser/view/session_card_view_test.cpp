// One session card offscreen: the copy mark's reset from the first copy, Open Folder only for a
// directory, the transcript row, and outside texts of any length and kind painted without harm.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QScrollBar>

#include "browser/view/session_card_view.h"
#include "browser/view/session_grid.h"
#include "groups/conflict_state.h"
#include "support/test_env.h"

namespace {

SessionCard reachableCard(const QString& name) {
  LiveSession live;
  live.sessionId = "l-1";
  live.cwd = testenv::home();
  live.name = name;
  live.messagingSocketPath = testenv::home() + "/l-1.sock";
  SessionCard card{"l-1", live};
  card.reachable = true;
  return card;
}

SessionCard pastIn(const QString& folder) {
  SessionSummary usage;
  usage.sessionId = "p-1";
  usage.cwd = folder;
  return SessionCard{"p-1", std::nullopt, usage};
}

QAction* entry(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

}  // namespace

TEST(SessionCardViewTest, TheCopyMarkGoesAtTheFirstCopysReset) {
  SessionCardView view({});
  view.setCard(reachableCard(QStringLiteral("agent-a")));
  QElapsedTimer clock;
  clock.start();
  view.copyAddress();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("agent-a"));
  EXPECT_TRUE(view.copied());
  ASSERT_TRUE(testenv::waitUntil([&] { return clock.elapsed() >= 900; }));
  ASSERT_TRUE(view.copied());
  view.copyAddress();
  QElapsedTimer second;
  second.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return !view.copied(); }));
  // The second copy's own reset would come 1.4 s after it.
  EXPECT_LT(second.elapsed(), SessionCardView::kCopyResetMs);
}

TEST(SessionCardViewTest, OpenFolderOnlyForADirectory) {
  QStringList opened;
  SessionCardView::Actions actions;
  actions.openFolder = [&](const QString& folder) { opened.append(folder); };
  SessionCardView view(actions);
  const QString file = testenv::home() + "/notes.txt";
  QFile(file).open(QIODevice::WriteOnly);
  struct Case {
    const char* what;
    QString folder;
    bool offered;
  };
  for (const Case& c : {Case{"missing", testenv::home() + "/gone", false}, Case{"a file", file, false},
                        Case{"a directory", testenv::home(), true}}) {
    view.setCard(pastIn(c.folder));
    QMenu* menu = view.openMenu();
    QAction* open = entry(menu, QStringLiteral("Open Folder"));
    EXPECT_EQ(open != nullptr, c.offered) << c.what;
    if (open) open->trigger();
    menu->close();
  }
  EXPECT_EQ(opened, QStringList{QDir(testenv::home()).absolutePath()});
}

TEST(SessionCardViewTest, TheLastMessageRowOpensTheTranscript) {
  int opened = 0;
  SessionCardView::Actions actions;
  actions.openTranscript = [&](const SessionCard&) { ++opened; };
  SessionCardView view(actions);
  SessionCard card = pastIn(testenv::home());
  view.setCard(card);
  EXPECT_TRUE(view.lastMessageRect().isEmpty());
  view.pressLastMessage();
  EXPECT_EQ(opened, 0);
  card.lastMessage = TranscriptMessage{TranscriptMessage::Role::Assistant, QStringLiteral("done"), QDateTime::currentDateTime()};
  view.setCard(card);
  view.pressLastMessage();
  EXPECT_EQ(opened, 1);
}

TEST(SessionCardViewTest, HostileTextsPaintOnTheirLines) {
  struct Case {
    const char* what;
    QString text;
  };
  const Case cases[] = {
      {"ten thousand characters", QString(10'000, u'W')},
      {"right-to-left marks", QStringLiteral("\u202Eabc\u200F\u061Cdef")},
      {"control characters", QString::fromUtf8("a\nb\x1b[2Jc\0d", 11)},
      {"invalid UTF-8", QString::fromUtf8("\xc3\x28\xff name")},
  };
  SessionCardView view({});
  view.resize(300, SessionCardView::kHeight);
  for (const Case& c : cases) {
    SessionCard card = reachableCard(c.text);
    card.usage = SessionSummary{};
    card.usage->title = c.text + QStringLiteral(" title");
    card.usage->projectLabel = c.text;
    card.lastMessage = TranscriptMessage{TranscriptMessage::Role::User, c.text, QDateTime::currentDateTime()};
    view.setCard(card);
    FileConflict conflict;
    conflict.path = testenv::home() + "/" + c.text;
    view.setConflicts({conflict});
    const QImage image = view.grab().toImage();
    EXPECT_EQ(image.size(), view.size() * view.devicePixelRatioF()) << c.what;
  }
}

// The card's face is drawn once per look and reused: a drop target's accent edge must show, go
// again when the drag leaves, and cards of two widths each get a face of their own width.
TEST(SessionCardViewTest, TheEdgeFollowsTheDropTargetAndTheWidth) {
  const auto edgeAt = [](SessionCardView& view) {
    const QImage image = view.grab().toImage();
    return image.pixelColor(int(view.devicePixelRatioF() / 2), image.height() / 2);
  };
  SessionCardView view({});
  view.setCard(reachableCard(QStringLiteral("agent-a")));
  view.resize(300, SessionCardView::kHeight);
  const QColor plain = edgeAt(view);
  view.setDropTarget(true);
  const QColor target = edgeAt(view);
  EXPECT_NE(target, plain) << "the drop target's edge";
  view.setDropTarget(false);
  EXPECT_EQ(edgeAt(view), plain) << "the edge after the drag left";

  view.resize(280, SessionCardView::kHeight);
  const QImage narrow = view.grab().toImage();
  const int right = narrow.width() - 1;
  EXPECT_EQ(narrow.pixelColor(right, narrow.height() / 2), plain) << "the narrower card's right edge";
  EXPECT_NE(narrow.pixelColor(right - 4 * int(view.devicePixelRatioF()), narrow.height() / 2), plain)
      << "inside the edge is the face";
}

TEST(SessionCardViewTest, TheGridRecyclesCardsAndUpdatesThemInPlace) {
  const ConflictState noConflicts;
  SessionGrid grid({}, noConflicts);
  grid.resize(900, 500);
  QList<SessionCard> cards;
  for (int i = 0; i < 200; ++i) cards.append(pastIn(QStringLiteral("/p/%1").arg(i)));
  for (int i = 0; i < 200; ++i) cards[i].sessionId = cards[i].usage->sessionId = QStringLiteral("s%1").arg(i);
  grid.setCards(cards);
  const int made = grid.cardsMade();
  EXPECT_GT(made, 0);
  EXPECT_LT(made, 30) << "only the cards in view";
  SessionCardView* first = grid.cardView("s0");
  ASSERT_NE(first, nullptr);
  cards[0].usage->turns = 9;
  grid.setCards(cards);
  EXPECT_EQ(grid.cardView("s0"), first);
  EXPECT_EQ(first->card().usage->turns, 9);
  EXPECT_EQ(grid.cardsMade(), made);
  grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
  EXPECT_EQ(grid.cardView("s0"), nullptr);
  EXPECT_NE(grid.cardView("s199"), nullptr);
  EXPECT_LE(grid.cardsMade(), made + grid.columns());
}
