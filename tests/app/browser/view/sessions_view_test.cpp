// The sessions browser offscreen, on a store fed by fixtures: the header's choices, the project
// chips, the pending banner, the empty lines, the ticker tied to being on screen, drops, and the
// actions that open the analyze and transcript sheets.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <unistd.h>

#include "bridge/launch/channel_manager.h"
#include "browser/view/session_analyze_sheet.h"
#include "browser/view/session_compose_sheet.h"
#include "browser/view/session_grid.h"
#include "browser/view/session_transcript_sheet.h"
#include "browser/view/sessions_header.h"
#include "groups/conflict_detector.h"
#include "live/session_registry.h"
#include "markdown/view/markdown_text.h"
#include "sessions_view_fixture.h"

namespace {

using F = SessionsViewFixture;

QStringList shownIds(const SessionsView& view) {
  QStringList ids;
  for (const SessionCard& card : view.grid()->cards()) ids.append(card.sessionId);
  return ids;
}

}  // namespace

TEST(SessionsViewTest, TheTickerRunsWhileOnScreenAndTheCardsFollowTheStore) {
  F f({F::summary("a", "Fix the parser", "api", F::kNow.addSecs(-60)), F::summary("b", "Write docs")});
  EXPECT_FALSE(f.store->ticking());
  ASSERT_TRUE(f.showAndWaitFor(2));
  EXPECT_TRUE(f.store->ticking());
  EXPECT_EQ(shownIds(*f.view), (QStringList{"b", "a"})) << "newest first: b was active a minute after a";
  EXPECT_NE(f.view->grid()->cardView("a"), nullptr);
  f.view->hide();
  EXPECT_FALSE(f.store->ticking());
  f.view->show();
  EXPECT_TRUE(f.store->ticking());

  QTest::keyClicks(f.view->header()->search(), "parser");
  EXPECT_EQ(f.store->query(), QStringLiteral("parser"));
  EXPECT_EQ(shownIds(*f.view), QStringList{"a"});
}

// The cards show the conflicts of the detector handed in, after each of its passes; what the
// app's shared detector holds is not this view's.
TEST(SessionsViewTest, TheCardsShowTheConflictsOfTheHandedInDetector) {
  F f({F::summary("a", "Fix the parser")});
  ASSERT_TRUE(f.showAndWaitFor(1));
  const auto conflictOn = [](const QString& file) {
    FileConflict conflict;
    conflict.path = testenv::home() + QLatin1Char('/') + file;
    conflict.participants = {{QStringLiteral("a"), FileConflict::Evidence::transcript},
                             {QStringLiteral("b"), FileConflict::Evidence::transcript}};
    return conflict;
  };
  ConflictDetector::shared().setState({conflictOn(QStringLiteral("shared.cpp"))}, 1, 1, 0, {});
  const auto clearShared = qScopeGuard([] { ConflictDetector::shared().setState({}, 0, 0, 0, {}); });
  Q_EMIT ConflictDetector::shared().refreshed();
  SessionCardView* card = f.view->grid()->cardView(QStringLiteral("a"));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->conflicts().isEmpty()) << "the shared detector's conflicts";

  const FileConflict own = conflictOn(QStringLiteral("parser.cpp"));
  f.conflicts.setState({own}, 1, 1, 0, {});
  Q_EMIT f.conflicts.refreshed();
  EXPECT_EQ(card->conflicts(), QList<FileConflict>{own});
}

TEST(SessionsViewTest, LoadingUntilTheHistoryComesThenEmpty) {
  F f;
  f.holdHistory = true;
  f.view->show();
  ASSERT_TRUE(testenv::waitUntil([&] { return !f.heldHistory.isEmpty(); }));
  EXPECT_EQ(f.view->emptyLine()->text(), QStringLiteral("Loading sessions…"));
  EXPECT_TRUE(f.view->emptyLine()->isVisible());
  f.heldHistory.takeFirst()({});
  ASSERT_TRUE(testenv::waitUntil([&] { return !f.store->loadingHistory(); }));
  EXPECT_EQ(f.view->emptyLine()->text(), QStringLiteral("No sessions to show"));
}

TEST(SessionsViewTest, HeaderChoicesGoToTheStore) {
  SessionSummary old = F::summary("old", "Old work");
  old.lastAt = F::kNow.addDays(-30);  // hidden automatically after a week
  F f({F::summary("a", "Fix the parser"), old});
  ASSERT_TRUE(f.showAndWaitFor(1));
  SessionsHeader* header = f.view->header();
  struct Case {
    const char* what;
    QPushButton* button;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"live filter", header->filterButton(0), [&] { return f.store->filter() == SessionFilter::live; }},
      {"favourites filter", header->filterButton(2), [&] { return f.store->filter() == SessionFilter::favorites; }},
      {"all filter", header->filterButton(1), [&] { return f.store->filter() == SessionFilter::all; }},
      {"week range", header->rangeButton(0), [&] { return f.store->range() == SessionsRange::week; }},
      {"all range", header->rangeButton(1), [&] { return f.store->range() == SessionsRange::all; }},
  };
  for (const Case& c : cases) {
    c.button->click();
    EXPECT_TRUE(c.holds()) << c.what;
    EXPECT_TRUE(c.button->isChecked()) << c.what;
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return !f.store->busy() && f.store->hiddenCount() == 1; }));
  QPushButton* toggle = header->hiddenToggle();
  EXPECT_TRUE(toggle->isVisible());
  EXPECT_EQ(toggle->text(), QStringLiteral("1 hidden"));
  toggle->click();
  EXPECT_TRUE(f.store->showHidden());
  EXPECT_EQ(toggle->text(), QStringLiteral("Hide 1 again"));
  EXPECT_EQ(f.store->cards().size(), 2);
  toggle->click();
  EXPECT_FALSE(f.store->showHidden());
}

TEST(SessionsViewTest, ProjectChipsShowFromTwoProjectsAndToggleOff) {
  F one({F::summary("a", "x", "proj")});
  ASSERT_TRUE(one.showAndWaitFor(1));
  EXPECT_FALSE(one.view->chipRow()->isVisibleTo(one.view.get()));

  F f({F::summary("a", "x", "proj"), F::summary("b", "y", "api")});
  ASSERT_TRUE(f.showAndWaitFor(2));
  const auto chip = [&](const QString& title) -> QPushButton* {
    for (QPushButton* b : f.view->chipButtons())
      if (b->text() == title) return b;
    return nullptr;
  };
  ASSERT_EQ(f.view->chipButtons().size(), 3);
  EXPECT_EQ(f.view->chipButtons().first()->text(), QStringLiteral("All projects"));
  EXPECT_TRUE(chip("All projects")->isChecked());
  chip("proj")->click();
  EXPECT_EQ(f.store->project(), QStringLiteral("proj"));
  EXPECT_TRUE(chip("proj")->isChecked());
  EXPECT_FALSE(chip("All projects")->isChecked());
  EXPECT_EQ(shownIds(*f.view), QStringList{"a"});
  chip("proj")->click();
  EXPECT_EQ(f.store->project(), std::nullopt);
  chip("All projects")->click();
  EXPECT_EQ(f.store->project(), std::nullopt);
}

TEST(SessionsViewTest, PendingBannerCountsAgentsWithoutSessionFiles) {
  QDir().mkpath(SessionRegistry::socketsDir());
  QFile socket(SessionRegistry::socketsDir() + QStringLiteral("/%1.sock").arg(::getpid()));
  ASSERT_TRUE(socket.open(QIODevice::WriteOnly));
  socket.close();
  F f;
  f.view->show();
  ASSERT_TRUE(testenv::waitUntil([&] { return f.store->pending().size() == 1; }));
  EXPECT_TRUE(f.view->pendingBanner()->isVisible());
  EXPECT_TRUE(f.view->pendingBanner()->text().contains(QStringLiteral("1 agents wait")));
  socket.remove();
  f.store->tickNow();
  ASSERT_TRUE(testenv::waitUntil([&] { return f.store->pending().isEmpty(); }));
  EXPECT_FALSE(f.view->pendingBanner()->isVisible());
}

TEST(SessionsViewTest, DropsOpenTheComposeSheetOnlyForAnotherListedCard) {
  F f({F::summary("a", "A"), F::summary("b", "B")});
  ASSERT_TRUE(f.showAndWaitFor(2));
  const SessionCard target = f.store->cards()[1];
  struct Case {
    const char* what;
    QString text;
    bool accepted;
  };
  const Case cases[] = {
      {"nothing", QString(), false},
      {"onto itself", target.sessionId, false},
      {"from outside", QStringLiteral("not-a-session"), false},
      {"another card, then more texts", f.store->cards()[0].sessionId + QStringLiteral("\nb"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(f.view->drop(target, c.text), c.accepted) << c.what;
    EXPECT_EQ(f.view->sheet() != nullptr, c.accepted) << c.what;
  }
  auto* sheet = qobject_cast<SessionComposeSheet*>(f.view->sheet());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->pair().origin.sessionId, f.store->cards()[0].sessionId);
  EXPECT_EQ(sheet->pair().target.sessionId, target.sessionId);
  EXPECT_EQ(sheet->pair().id(), sheet->pair().origin.sessionId + QChar(0x2192) + target.sessionId);
}

TEST(SessionsViewTest, AnalyzeAsksTheAdvisorAndClosingPutsItBackToIdle) {
  F f({F::summary("a", "A")});
  ASSERT_TRUE(f.showAndWaitFor(1));
  f.view->analyze(SessionCard{"no-usage"});
  EXPECT_EQ(f.view->sheet(), nullptr);
  EXPECT_TRUE(f.requests.isEmpty());

  f.view->analyze(f.store->cards()[0]);
  auto* sheet = qobject_cast<SessionAnalyzeSheet*>(f.view->sheet());
  ASSERT_NE(sheet, nullptr);
  ASSERT_EQ(f.requests.size(), 1);
  EXPECT_TRUE(sheet->runningLine()->isVisible());
  f.requests.takeFirst()(true, QStringLiteral("**Effort** drove it. <img src=x onerror=alert(1)>"));
  EXPECT_TRUE(sheet->review()->isVisible());
  EXPECT_TRUE(sheet->review()->document()->toPlainText().contains(QStringLiteral("<img src=x onerror=alert(1)>")));
  sheet->reject();
  EXPECT_EQ(f.view->advisor()->state().kind, SessionAdvisor::State::Kind::idle);
  EXPECT_FALSE(f.view->advisor()->sessionId());
}

TEST(SessionsViewTest, TheTranscriptSheetGetsThePeekOrNothing) {
  F f({F::summary("a", "A")});
  ASSERT_TRUE(f.showAndWaitFor(1));
  f.view->openTranscript(f.store->cards()[0]);
  auto* sheet = qobject_cast<SessionTranscriptSheet*>(f.view->sheet());
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->times().isEmpty());
}

TEST(SessionsViewTest, TheChannelButtonsStayInTheHeader) {
  F f;
  ChannelManager::Seams seams;
  seams.cliFolders = {testenv::home() + "/bin"};
  ChannelManager channel(seams);
  SessionsHeader header(f.store.get(), &channel);
  ASSERT_NE(header.installButton(), nullptr);
  EXPECT_EQ(header.installButton()->text(), QStringLiteral("Install Command"));
  EXPECT_EQ(header.launchButton()->text(), QStringLiteral("Open Session Here"));
  SessionsHeader bare(f.store.get(), nullptr);
  EXPECT_EQ(bare.installButton(), nullptr);
}

TEST(SessionsViewTest, PanelModeHasItsTitleCloseAndResizeCalls) {
  int closed = 0, resized = 0;
  SessionsView::Hooks hooks;
  hooks.width = 640;
  hooks.onClose = [&] { ++closed; };
  hooks.onContentResized = [&] { ++resized; };
  F f({F::summary("a", "Alpha"), F::summary("b", "Beta")}, hooks);
  ASSERT_TRUE(f.showAndWaitFor(2));
  EXPECT_EQ(f.view->width(), 640);
  EXPECT_LE(f.view->grid()->maximumHeight(), 520);
  auto* close = f.view->findChild<QPushButton*>(QStringLiteral("sessions.close"));
  ASSERT_NE(close, nullptr);
  close->click();
  EXPECT_EQ(closed, 1);
  const int before = resized;
  f.store->setQuery(QStringLiteral("alpha"));
  EXPECT_EQ(resized, before + 1) << "one card fewer";
  f.store->setQuery(QStringLiteral("Alpha "));
  EXPECT_EQ(resized, before + 1) << "the same number of cards";

  F embedded;
  EXPECT_EQ(embedded.view->findChild<QPushButton*>(QStringLiteral("sessions.close")), nullptr);
}
