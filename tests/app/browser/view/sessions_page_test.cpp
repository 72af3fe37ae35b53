// The sessions page offscreen: outside names as one plain bounded line, the rows following the
// store, the ticker tied to the page being shown, and the install button's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "bridge/launch/channel_manager.h"
#include "browser/session_advisor.h"
#include "browser/sessions_store.h"
#include "browser/view/session_advice_dialog.h"
#include "browser/view/sessions_page.h"
#include "markdown/view/markdown_text.h"
#include "catalog/session_prefs.h"
#include "support/test_env.h"

namespace {

SessionCard pastCard(const QString& title, const QString& project = QStringLiteral("api")) {
  SessionSummary usage;
  usage.sessionId = "s-1";
  usage.title = title;
  usage.projectLabel = project;
  return SessionCard{"s-1", std::nullopt, usage};
}

}  // namespace

TEST(SessionsPageTest, OutsideNamesShowAsOnePlainBoundedLine) {
  struct Case {
    const char* what;
    QString title;
  };
  const Case cases[] = {
      {"control characters", QStringLiteral("a\nb\tc\x1b[31md\re")},
      {"a right-to-left override", QStringLiteral("invoice\u202Etxt.exe")},
      {"markup", QStringLiteral("<b>bold</b> &amp;")},
      {"ten kilobytes", QString(10'240, u'x')},
  };
  for (const Case& c : cases) {
    const QString row = SessionsPage::rowText(pastCard(c.title));
    EXPECT_LE(row.size(), SessionsPage::kMaxRowChars) << c.what;
    for (const QChar ch : row) {
      EXPECT_NE(ch.category(), QChar::Other_Control) << c.what;
      EXPECT_NE(ch.unicode(), 0x202E) << c.what;
    }
  }
  EXPECT_EQ(SessionsPage::rowText(pastCard("<b>bold</b>")), QStringLiteral("\u25CB <b>bold</b> \u2014 api"));
  SessionCard live = pastCard("t");
  live.live = LiveSession{};
  EXPECT_TRUE(SessionsPage::rowText(live).startsWith(u'\u25CF'));
}

TEST(SessionsPageTest, RowsFollowTheStoreAndTheTickerRunsWhileShown) {
  SessionPrefs prefs(testenv::home() + QStringLiteral("/prefs.json"));
  SessionsStore::Sources sources;
  sources.prefs = &prefs;
  sources.tick = std::chrono::hours(1);
  SessionSummary a;
  a.sessionId = "a";
  a.projectLabel = "api";
  a.title = "first";
  a.lastAt = QDateTime::currentDateTimeUtc();
  sources.summaries = [a](const std::optional<QDateTime>&, SessionsStore::SummariesDone done) { done({a}); };
  SessionsStore store(sources);
  ChannelManager::Seams seams;
  seams.cliFolders = {testenv::home() + "/bin"};
  ChannelManager channel(seams);
  SessionAdvisor advisor({}, {});
  SessionsPage page(&store, &channel, &advisor);
  EXPECT_EQ(page.list()->count(), 0);
  EXPECT_FALSE(store.ticking());
  page.show();
  EXPECT_TRUE(store.ticking());
  ASSERT_TRUE(testenv::waitUntil([&] { return page.list()->count() == 1; }));
  EXPECT_EQ(page.list()->item(0)->text(), QStringLiteral("\u25CB first \u2014 api"));
  EXPECT_EQ(page.installButton()->text(), QStringLiteral("Install Command"));
  EXPECT_EQ(page.launchButton()->text(), QStringLiteral("Open Session Here"));
  page.hide();
  EXPECT_FALSE(store.ticking());
  testenv::waitUntil([&] { return !store.busy(); });
}

TEST(SessionsPageTest, AnalyzeOpensTheAdviceSheetAndShowsTheAnswer) {
  SessionPrefs prefs(testenv::home() + QStringLiteral("/prefs.json"));
  SessionsStore::Sources sources;
  sources.prefs = &prefs;
  sources.tick = std::chrono::hours(1);
  SessionSummary a;
  a.sessionId = "a";
  a.projectLabel = "api";
  a.turns = 3;
  a.lastAt = QDateTime::currentDateTimeUtc();
  sources.summaries = [a](const std::optional<QDateTime>&, SessionsStore::SummariesDone done) { done({a}); };
  SessionsStore store(sources);
  QList<SessionAdvisor::Done> pending;
  SessionAdvisor advisor([&](const QString&, const QString&, QObject*, SessionAdvisor::Done done) {
    pending.append(std::move(done));
  });
  SessionsPage page(&store, nullptr, &advisor);
  page.show();
  ASSERT_TRUE(testenv::waitUntil([&] { return page.list()->count() == 1; }));
  page.analyzeRow(0);
  ASSERT_EQ(pending.size(), 1);
  auto* sheet = page.findChild<SessionAdviceDialog*>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  pending.takeFirst()(true, QStringLiteral("**Effort** drove it."));
  EXPECT_EQ(sheet->advice()->text(), QStringLiteral("**Effort** drove it."));
  page.hide();
  testenv::waitUntil([&] { return !store.busy(); });
}
