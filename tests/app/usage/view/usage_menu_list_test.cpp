#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include "kit/localization_manager.h"
#include "support/test_env.h"
#include "usage/usage_store.h"
#include "usage_card_shown.h"
#include "usage_reading_steps.h"
#include "usage_view_fixture.h"
#include "usage/view/usage_burn_strip.h"
#include "usage/view/usage_menu_list.h"
#include "usage/view/usage_quota_card.h"
#include "usage/view/usage_refresh_button.h"
#include "usage/view/usage_window_pips.h"

namespace {

UsageReadings listReadings(bool claude, bool cursor, std::optional<int> burnMinutes = std::nullopt) {
  UsageReadings r = readingStepsStart();
  r.claudeEnabled = claude;
  r.cursorEnabled = cursor;
  if (burnMinutes) r.sessionBurn = UsageBurn{*burnMinutes, 2, 900.0};
  return r;
}

using UsageMenuListTest = UsageViewTest;

TEST_F(UsageMenuListTest, WhatShowsByStyleAndSwitches) {
  struct Case {
    bool claude, cursor;
    std::optional<int> burn;
    int cards;
    bool strip, hint;
  };
  const Case cases[] = {
      {false, false, 12, 0, false, true},
      {false, true, 12, 1, false, false},  // no strip without the vendor
      {true, false, 29, 1, true, false},
      {true, true, 30, 2, false, false},
      {true, true, std::nullopt, 2, false, false},
  };
  for (UsageMenuListStyle style : {UsageMenuListStyle::menubar, UsageMenuListStyle::navigator}) {
    UsageMenuList list(*usage, style);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << int(style) << c.claude << c.cursor << (c.burn ? *c.burn : -1));
      list.apply(listReadings(c.claude, c.cursor, c.burn));
      EXPECT_EQ(list.cards().size(), c.cards);
      EXPECT_EQ(list.burnStrip() != nullptr, c.strip);
      ASSERT_EQ(list.hint() != nullptr, c.hint);
      if (c.hint) {
        EXPECT_EQ(list.hint()->text(), localized("Usage Cards Off"));
      }
      EXPECT_EQ(list.refreshButton() != nullptr, style == UsageMenuListStyle::navigator && !c.hint);
      if (list.burnStrip()) {
        EXPECT_EQ(list.burnStrip()->rate(), nullptr);
      }
    }
  }
}

TEST_F(UsageMenuListTest, MenubarPipsLastThreeNoResetLineNavigatorAllWithResetLine) {
  UsageMenuList menubar(*usage, UsageMenuListStyle::menubar);
  menubar.apply(listReadings(true, true));
  ASSERT_EQ(menubar.cards().size(), 2);
  auto* pips = menubar.cards()[0]->findChild<UsageWindowPips*>();
  ASSERT_NE(pips, nullptr);
  EXPECT_EQ(pips->pips().size(), 4);  // three windows and the running one
  EXPECT_EQ(menubar.cards()[0]->resetLine(), nullptr);
  EXPECT_EQ(menubar.cards()[1]->findChild<UsageWindowPips*>(), nullptr);

  UsageMenuList navigator(*usage, UsageMenuListStyle::navigator);
  navigator.apply(listReadings(true, false));
  ASSERT_EQ(navigator.cards().size(), 1);
  EXPECT_NE(navigator.cards()[0]->resetLine(), nullptr);
  // The navigator style names no window count; its pips are the navigator popover's.
  EXPECT_EQ(navigator.cards()[0]->findChild<UsageWindowPips*>(), nullptr);
}

// Counts windows other than `host` being shown, however briefly.
class WindowShowWatch : public QObject {
 public:
  explicit WindowShowWatch(QWidget* host) : host_(host) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Show && widget && widget->isWindow() && widget != host_) ++shown;
    return false;
  }
  int shown = 0;

 private:
  QWidget* host_;
};

// A window opening beside the menu would close the menu's popup.
TEST_F(UsageMenuListTest, OpensNoWindowOfItsOwn) {
  QWidget host;
  auto* list = new UsageMenuList(*usage, UsageMenuListStyle::menubar, &host);
  host.show();
  WindowShowWatch watch(&host);
  list->apply(listReadings(true, true, 12));
  EXPECT_EQ(watch.shown, 0);
}

TEST_F(UsageMenuListTest, RefreshButtonPollsAndIgnoresClicksWhilePolling) {
  int startPolls = 0;
  QObject::connect(usage.get(), &UsageStore::inFlightChanged, usage.get(), [&] { startPolls += usage->inFlight(); });
  // Cursor's inert provider fetches (the vendor's waits for a consent the inert seams refuse).
  usage->setCursorEnabled(true);
  // The switch's own poll runs on the next turn of the event loop; let it end first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return startPolls == 1 && !usage->inFlight(); }, 10000));
  UsageMenuList list(*usage, UsageMenuListStyle::navigator);
  list.show();
  ASSERT_NE(list.refreshButton(), nullptr);
  EXPECT_EQ(list.refreshButton()->toolTip(), localized("Cockpit Usage Refresh"));
  EXPECT_FALSE(list.refreshButton()->polling());
  int polls = 0;
  bool spinnerWhilePolling = false;
  bool enabledWhilePolling = true;
  // Connected after the list, so the list has turned its button when this runs.
  QObject::connect(usage.get(), &UsageStore::inFlightChanged, usage.get(), [&] {
    if (!usage->inFlight()) return;
    ++polls;
    spinnerWhilePolling = list.refreshButton()->polling();
    enabledWhilePolling = list.refreshButton()->isEnabled();
    QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
  });
  QTest::mouseClick(list.refreshButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return polls >= 1 && !usage->inFlight(); }, 10000)) << polls;
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(polls, 1);
  EXPECT_TRUE(spinnerWhilePolling);
  EXPECT_FALSE(enabledWhilePolling);
  EXPECT_FALSE(list.refreshButton()->polling());
  EXPECT_TRUE(list.refreshButton()->isEnabled());
}

}  // namespace

// A burn that comes unfolds the strip with the spring and pushes the rows under it down with it;
// a changed burn keeps it in place, and one that goes folds it back with the spring, the rows
// under it moving up with it, before the strip is dropped.
TEST_F(UsageMenuListTest, ABurnUnfoldsWithTheSpring) {
  UsageMenuList list(*usage, UsageMenuListStyle::navigator);
  list.apply(listReadings(true, false));
  list.show();
  ASSERT_EQ(list.burnStrip(), nullptr);
  list.apply(listReadings(true, false, 12));
  ASSERT_NE(list.burnStrip(), nullptr);
  EXPECT_LT(list.stripShown(), 0.1);
  EXPECT_LT(list.burnStrip()->maximumHeight(), list.burnStrip()->sizeHint().height() / 4);
  QWidget* refreshRow = list.refreshButton()->parentWidget();
  ASSERT_TRUE(testenv::waitUntil([&] { return list.stripShown() == 1.0; }));
  EXPECT_EQ(list.burnStrip()->maximumHeight(), list.burnStrip()->sizeHint().height());
  list.adjustSize();
  EXPECT_GE(refreshRow->y(), list.burnStrip()->geometry().bottom());
  const int rowWithStrip = refreshRow->y();

  list.apply(listReadings(true, false, 11));
  EXPECT_EQ(list.stripShown(), 1.0);
  const QString lastBanner = list.burnStrip()->banner()->text();

  list.apply(listReadings(true, false));
  ASSERT_NE(list.burnStrip(), nullptr) << "the strip folds away rather than vanishing";
  EXPECT_EQ(list.burnStrip()->banner()->text(), lastBanner);
  const QPointer<UsageBurnStrip> leaving = list.burnStrip();
  const int fullHeight = leaving->sizeHint().height();
  // Half-way out the strip is shorter and the row under it has moved up with it.
  ASSERT_TRUE(testenv::waitUntil([&] { return list.stripShown() < 0.5; }));
  list.adjustSize();
  EXPECT_LT(leaving->maximumHeight(), fullHeight);
  EXPECT_GE(refreshRow->y(), leaving->geometry().bottom());
  EXPECT_LT(refreshRow->y(), rowWithStrip);
  ASSERT_TRUE(testenv::waitUntil([&] { return list.burnStrip() == nullptr; }));
  EXPECT_TRUE(leaving.isNull());
  EXPECT_EQ(list.stripShown(), 0.0);
  list.adjustSize();
  EXPECT_LE(refreshRow->y(), rowWithStrip - fullHeight);

  // A burn that comes back while its strip folds away unfolds it from where it is.
  list.apply(listReadings(true, false, 12));
  ASSERT_TRUE(testenv::waitUntil([&] { return list.stripShown() == 1.0; }));
  list.apply(listReadings(true, false));
  ASSERT_TRUE(testenv::waitUntil([&] { return list.stripShown() < 0.6; }));
  const double folded = list.stripShown();
  list.apply(listReadings(true, false, 12));
  EXPECT_GE(list.stripShown(), folded - 0.2);
  ASSERT_TRUE(testenv::waitUntil([&] { return list.stripShown() == 1.0; }));
  EXPECT_NE(list.burnStrip(), nullptr);
}

// Settling a burn that goes drops its strip at once, with nothing left in the layout.
TEST_F(UsageMenuListTest, SettlingAFoldingStripDropsIt) {
  UsageMenuList list(*usage, UsageMenuListStyle::navigator);
  list.apply(listReadings(true, false, 12));
  list.settleAnimations();
  ASSERT_NE(list.burnStrip(), nullptr);
  const int rows = list.layout()->count();
  list.apply(listReadings(true, false));
  list.settleAnimations();
  EXPECT_EQ(list.burnStrip(), nullptr);
  EXPECT_EQ(list.layout()->count(), rows - 1);
}

// Each step is shown as a list built from scratch shows it; the cards stay the same widgets while
// the step keeps their parts.
TEST_F(UsageMenuListTest, ANewReadingOfTheSameShapeIsSetInPlace) {
  for (UsageMenuListStyle style : {UsageMenuListStyle::menubar, UsageMenuListStyle::navigator}) {
    QWidget host;
    auto* list = new UsageMenuList(*usage, style, &host);
    UsageReadings readings = readingStepsStart();
    list->apply(readings);
    host.show();
    for (const ReadingStep& step : readingSteps()) {
      SCOPED_TRACE(testing::Message() << int(style) << " " << step.what);
      const QList<UsageQuotaCard*> before = list->cards();
      QWidget* stripBefore = list->burnStrip();
      step.change(readings);
      list->apply(readings);
      UsageMenuList fresh(*usage, style);
      fresh.apply(readings);
      ASSERT_EQ(list->cards().size(), fresh.cards().size());
      if (step.keptInList) {
        EXPECT_EQ(list->cards(), before);
      } else {
        EXPECT_NE(list->cards().first(), before.first());
      }
      for (qsizetype i = 0; i < fresh.cards().size(); ++i) EXPECT_EQ(cardShown(*list->cards()[i]), cardShown(*fresh.cards()[i])) << i;
      ASSERT_EQ(list->burnStrip() != nullptr, fresh.burnStrip() != nullptr);
      if (list->burnStrip()) {
        EXPECT_EQ(list->burnStrip()->banner()->text(), fresh.burnStrip()->banner()->text());
        EXPECT_EQ(list->burnStrip()->tint(), fresh.burnStrip()->tint());
        if (stripBefore) {
          // A new strip takes the old one's place, above the cards' rows that follow it.
          EXPECT_EQ(list->layout()->indexOf(list->burnStrip()), fresh.layout()->indexOf(fresh.burnStrip()));
        }
      }
      ASSERT_TRUE(testenv::waitUntil([&] {
        return std::all_of(list->cards().begin(), list->cards().end(), [](QWidget* card) { return card->isVisible(); });
      }));
      if (auto* pips = list->cards().first()->findChild<UsageWindowPips*>()) {
        EXPECT_EQ(pips->isVisible(), !pips->pips().isEmpty());
      }
    }
  }
}
