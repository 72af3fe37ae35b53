// The fleet monitor's widget tree, offscreen: spine lamps, the body's sections, clicks and the
// widgets an update makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTest>

#include "fleet/view/alert_row_view.h"
#include "fleet/view/fleet_alerts_section.h"
#include "fleet/view/fleet_body_view.h"
#include "fleet/view/fleet_lamp_view.h"
#include "fleet/view/fleet_link.h"
#include "fleet/view/fleet_list_section.h"
#include "fleet/view/fleet_monitor_view.h"
#include "fleet/view/fleet_race_section.h"
#include "fleet/view/fleet_row_view.h"
#include "fleet/view/fleet_spine_view.h"
#include "fleet/view/race_row_view.h"
#include "support/test_env.h"

namespace {

const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);

FleetRow fleetRow(FleetState state, const QString& name, bool agent = true) {
  FleetRow row;
  row.cardId = QUuid::createUuid();
  row.sessionId = QStringLiteral("session-") + name;
  row.state = state;
  row.name = name;
  row.project = QStringLiteral("proj");
  if (agent) row.harness = AgentHarness::claudeCode;
  return row;
}

FleetMonitorModel modelOf(const QList<FleetRow>& rows) {
  FleetMonitorModel model;
  model.snapshot.rows = rows;
  model.maxBodyHeight = 500;
  model.now = kNow;
  return model;
}

AlertEvent alertAt(int minutesAgo, AlertKind kind = AlertKind::sessionFinished) {
  return {QUuid::createUuid(), kNow.addSecs(-60 * minutesAgo), kind, QStringLiteral("finished"), std::nullopt};
}

struct FleetMonitorViewTest : ::testing::Test {
  double clockNow = 0;
  Qt::KeyboardModifiers held = Qt::NoModifier;
  std::unique_ptr<FleetMonitorView> view;
  QList<QUuid> picked;
  QList<QUuid> opened;
  int cockpit = 0;
  QList<QSize> totals;

  void SetUp() override {
    view = std::make_unique<FleetMonitorView>(QImage(16, 16, QImage::Format_ARGB32));
    view->clock = [this] { return clockNow; };
    view->modifiers = [this] { return held; };
    view->onPick = [this](const QUuid& id) { picked.append(id); };
    view->onOpenInCockpit = [this](const QUuid& id) { opened.append(id); };
    view->onOpenCockpit = [this] { ++cockpit; };
    view->onTotalSize = [this](QSize size) { totals.append(size); };
    view->resize(400, 700);
    view->show();
  }
  void openBody(const FleetMonitorModel& model) {
    view->setModel(model);
    QEnterEvent enterEvent({}, {}, {});
    QApplication::sendEvent(view.get(), &enterEvent);
    clockNow += 0.4;
    view->advanceHover();
    ASSERT_TRUE(view->bodyShown());
  }
};

TEST_F(FleetMonitorViewTest, SpineLampsFollowTheFleet) {
  struct Case {
    const char* why;
    QList<FleetRow> rows;
    int unread;
    QList<std::optional<FleetState>> lamps;
    bool appMark;
  };
  const std::vector<Case> cases = {
      {"nothing to count: the app mark alone", {}, 0, {}, true},
      {"unread alerts and no cards: the alert lamp alone", {}, 2, {std::nullopt}, false},
      {"waiting and resting, in that order",
       {fleetRow(FleetState::repouso, "r"), fleetRow(FleetState::esperando, "w")}, 0,
       {FleetState::esperando, FleetState::repouso}, false},
      {"all three and alerts", {fleetRow(FleetState::trabalhando, "t"), fleetRow(FleetState::esperando, "w"),
                                fleetRow(FleetState::repouso, "r")}, 1,
       {std::nullopt, FleetState::esperando, FleetState::trabalhando, FleetState::repouso}, false},
  };
  for (const Case& c : cases) {
    FleetMonitorModel model = modelOf(c.rows);
    model.unreadAlertCount = c.unread;
    view->setModel(model);
    EXPECT_EQ(view->spine()->shownLamps(), c.lamps) << c.why;
    EXPECT_EQ(view->spine()->appMark()->isVisibleTo(view->spine()), c.appMark) << c.why;
  }
  EXPECT_TRUE(view->spine()->lamp(FleetState::esperando)->pulses());
  EXPECT_FALSE(view->spine()->lamp(FleetState::repouso)->pulses());
  EXPECT_EQ(view->spine()->lamp(FleetState::esperando)->toolTip(), QStringLiteral("1 waiting for you"));
  EXPECT_EQ(view->spine()->sizeHint(), QSize(34, 7 + 26 * 4 + 7 * 3 + 7)) << "4 lamps along an upright spine";
}

TEST_F(FleetMonitorViewTest, ThreeLampsMakeTheSpineAndHorizontalTurnsIt) {
  FleetMonitorModel model = modelOf({fleetRow(FleetState::trabalhando, "t"), fleetRow(FleetState::esperando, "w"),
                                     fleetRow(FleetState::repouso, "r")});
  view->setModel(model);
  EXPECT_EQ(view->spine()->sizeHint(), QSize(34, 106));
  model.orientation = MonitorOrientation::horizontal;
  model.direction = OpenDirection::up;
  model.anchor = CrossAnchor::left;
  view->setModel(model);
  EXPECT_EQ(view->spine()->sizeHint(), QSize(106, 34));
}

// The waiting lamp's ring reaches 3.5 points past the 26-point disc at rest: it must show beside
// the lamp, not be cut at the lamp's edge. A hidden lamp's pulse stands still.
TEST_F(FleetMonitorViewTest, TheWaitingPulseRingDrawsOutsideItsLamp) {
  view->setModel(modelOf({fleetRow(FleetState::esperando, "w"), fleetRow(FleetState::repouso, "r")}));
  FleetSpineView* spine = view->spine();
  QVariantAnimation* pulse = spine->lamp(FleetState::esperando)->pulse();
  ASSERT_NE(pulse, nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return pulse->state() == QAbstractAnimation::Running; }, std::chrono::seconds(10)));
  pulse->pause();
  pulse->setCurrentTime(0);  // at rest: scale 1, opacity 0.44

  const auto beside = [spine](FleetState state) {
    QImage image(spine->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    spine->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QRect lamp = spine->lamp(state)->geometry();
    const int centreY = lamp.top() + FleetLampView::kSide / 2;
    return std::pair{image.pixelColor(lamp.right() + 3, centreY), image.pixelColor(lamp.left() - 3, centreY)};
  };
  const auto [right, left] = beside(FleetState::esperando);
  EXPECT_NE(right, QColor(Qt::white)) << "the ring 2 points right of the waiting lamp";
  EXPECT_NE(left, QColor(Qt::white)) << "the ring 2 points left of the waiting lamp";
  const auto [restRight, restLeft] = beside(FleetState::repouso);
  EXPECT_EQ(restRight, QColor(Qt::white)) << "a resting lamp has no ring";
  EXPECT_EQ(restLeft, QColor(Qt::white));

  pulse->resume();
  view->hide();
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Paused) << "no animation ticks while hidden";
  view->show();
  EXPECT_EQ(pulse->state(), QAbstractAnimation::Running);
}

TEST_F(FleetMonitorViewTest, HoverOpensTheBodyAndTheAlertLampAtOnce) {
  const FleetMonitorModel model = modelOf({fleetRow(FleetState::esperando, "w")});
  view->setModel(model);
  QEnterEvent enterEvent({}, {}, {});
  QApplication::sendEvent(view.get(), &enterEvent);
  clockNow = 0.3;
  view->advanceHover();
  EXPECT_FALSE(view->bodyShown());
  clockNow = 0.4;
  view->advanceHover();
  EXPECT_TRUE(view->bodyShown());
  ASSERT_FALSE(totals.isEmpty());
  EXPECT_GT(totals.last().width(), 34 + 300) << "the card grew by the body";
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view.get(), &leave);
  clockNow = 1.25;
  view->advanceHover();
  EXPECT_FALSE(view->bodyShown());
  EXPECT_EQ(totals.last(), QSize(34, 7 + 26 + 7)) << "back to the spine";

  FleetMonitorModel alerts = model;
  alerts.unreadAlertCount = 1;
  view->setModel(alerts);
  view->spine()->alertLamp()->onTap();
  EXPECT_TRUE(view->bodyShown()) << "no timer for the alert lamp";
}

TEST_F(FleetMonitorViewTest, PinnedShowsTheBodyWithoutHover) {
  FleetMonitorModel model = modelOf({fleetRow(FleetState::repouso, "r")});
  model.pinned = true;
  view->setModel(model);
  EXPECT_TRUE(view->bodyShown());
  model.pinned = false;
  view->setModel(model);
  EXPECT_FALSE(view->bodyShown()) << "unpinned while never opened: hidden at once";
}

TEST_F(FleetMonitorViewTest, ClicksFloatOrOpenInTheCockpit) {
  const FleetRow first = fleetRow(FleetState::esperando, "first");
  const FleetRow second = fleetRow(FleetState::esperando, "second");
  openBody(modelOf({first, second}));
  const QList<FleetRowView*> rows = view->body()->list()->shownRows();
  ASSERT_EQ(rows.size(), 2);
  QTest::mouseClick(rows[1], Qt::LeftButton);
  held = Qt::ControlModifier;
  QTest::mouseClick(rows[1], Qt::LeftButton);
  view->clickLamp(FleetState::esperando);
  held = Qt::NoModifier;
  view->clickLamp(FleetState::esperando);
  view->clickLamp(FleetState::trabalhando);
  EXPECT_EQ(picked, QList<QUuid>({second.cardId, first.cardId})) << "a lamp acts on the first card of its state";
  EXPECT_EQ(opened, QList<QUuid>({second.cardId, first.cardId}));
}

TEST_F(FleetMonitorViewTest, ListGroupsSelectionAndNoNewWidgetsOnAnEqualModel) {
  const FleetRow waiting = fleetRow(FleetState::esperando, "w");
  const FleetRow resting = fleetRow(FleetState::repouso, "r");
  const FleetRow shell = fleetRow(FleetState::repouso, "sh", false);
  FleetMonitorModel model = modelOf({waiting, resting, shell});
  model.floatedSessionId = resting.cardId;
  openBody(model);
  FleetListSection* list = view->body()->list();
  EXPECT_EQ(list->headings(), QStringList({"WAITING FOR YOU 1", "AT REST 2"}));
  EXPECT_TRUE(list->row(resting.cardId)->selected());
  EXPECT_FALSE(list->row(waiting.cardId)->selected());
  EXPECT_EQ(list->row(resting.cardId)->toolTip(), QStringLiteral("Close the float of r"));
  EXPECT_TRUE(list->row(resting.cardId)->cacheBar());
  EXPECT_FALSE(list->row(shell.cardId)->cacheBar()) << "a shell card has no cache bar";

  const QList<QWidget*> before = view->findChildren<QWidget*>();
  view->setModel(model);
  EXPECT_EQ(view->findChildren<QWidget*>(), before) << "an equal model makes and drops no widget";

  model.floatedSessionId = waiting.cardId;
  FleetRow moved = resting;
  moved.state = FleetState::esperando;
  model.snapshot.rows = {waiting, moved, shell};
  view->setModel(model);
  EXPECT_EQ(view->findChildren<QWidget*>().size(), before.size()) << "rows are kept by card id";
  EXPECT_EQ(list->headings(), QStringList({"WAITING FOR YOU 2", "AT REST 1"}));
  EXPECT_TRUE(list->row(waiting.cardId)->selected()) << "the selection follows the floated card";
  EXPECT_FALSE(list->row(resting.cardId)->selected());
}

// A refresh repaints the rows it changed, and a card swapped for another in one refresh (the row
// count unchanged) loses its row.
TEST_F(FleetMonitorViewTest, ChangedRowsRepaintAndASwappedCardLosesItsRow) {
  FleetRow ticking = fleetRow(FleetState::trabalhando, "t");
  ticking.elapsed = 10;
  const FleetRow leaving = fleetRow(FleetState::trabalhando, "gone");
  const FleetRow arriving = fleetRow(FleetState::trabalhando, "new");
  FleetMonitorModel model = modelOf({ticking, leaving});
  openBody(model);
  FleetListSection* list = view->body()->list();
  FleetRowView* row = list->row(ticking.cardId);
  ASSERT_NE(row, nullptr);

  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  row->installEventFilter(&counter);
  ASSERT_TRUE(testenv::waitUntil([&] { return counter.paints > 0; }, std::chrono::seconds(10))) << "first paint";
  QApplication::processEvents();
  const int painted = counter.paints;

  ticking.elapsed = 11;
  model.snapshot.rows = {ticking, arriving};
  view->setModel(model);
  EXPECT_TRUE(testenv::waitUntil([&] { return counter.paints > painted; }, std::chrono::seconds(10)))
      << "the row whose time moved is painted again";
  EXPECT_EQ(list->row(leaving.cardId), nullptr);
  ASSERT_NE(list->row(arriving.cardId), nullptr);
  EXPECT_EQ(list->shownRows(), QList<FleetRowView*>({row, list->row(arriving.cardId)}));
  EXPECT_EQ(list->headings(), QStringList({"WORKING 2"}));
}

TEST_F(FleetMonitorViewTest, AlertsSectionCountsWhatItDoesNotList) {
  FleetMonitorModel model = modelOf({});
  struct Case {
    int inFeed;
    int listed;
    bool more;
  };
  for (const Case& c : std::vector<Case>{{6, 5, true}, {5, 5, false}}) {
    model.alerts.clear();
    for (int i = 0; i < std::min(c.inFeed, 5); ++i) model.alerts.append(alertAt(i, i == 0 ? AlertKind::fileConflict : AlertKind::windowOpened));
    model.totalAlertCount = c.inFeed;
    if (!view->bodyShown()) openBody(model);
    view->setModel(model);
    FleetAlertsSection* alerts = view->body()->alerts();
    EXPECT_EQ(alerts->shownRows().size(), c.listed);
    EXPECT_EQ(alerts->moreLine()->isVisibleTo(alerts), c.more) << c.inFeed;
    if (c.more) {
      EXPECT_EQ(alerts->moreLine()->text(), QStringLiteral("1 more in the cockpit"));
    }
    EXPECT_EQ(alerts->shownRows().first()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(alerts->shownRows().at(1)->symbol(), QStringLiteral("bell.fill"));
  }
  EXPECT_TRUE(view->body()->emptyNote()->isVisibleTo(view->body())) << "no cards: the empty-fleet note";
  view->body()->alerts()->moreLine()->onTap();
  EXPECT_EQ(cockpit, 1);
}

TEST_F(FleetMonitorViewTest, RaceShowsTwelveAndCountsTheRest) {
  QList<FleetRow> rows;
  FleetMonitorModel model;
  for (int count : {15, 12, 0}) {
    rows.clear();
    model = modelOf({});
    for (int i = 0; i < count; ++i) {
      rows.append(fleetRow(FleetState::trabalhando, QStringLiteral("c%1").arg(i)));
      model.raceTotals.insert(*rows.last().sessionId, SessionTokens{1000 + i, kNow});
    }
    if (count == 0) rows.append(fleetRow(FleetState::trabalhando, QStringLiteral("uncounted"), false));
    model.snapshot.rows = rows;
    model.race = true;
    if (!view->bodyShown()) openBody(model);
    view->setModel(model);
    FleetRaceSection* race = view->body()->race();
    EXPECT_EQ(race->shownRows().size(), std::min(count, 12)) << count;
    EXPECT_EQ(race->moreLine()->isVisibleTo(race), count > 12) << count;
    EXPECT_EQ(race->emptyLine()->isVisibleTo(race), count == 0) << count;
    EXPECT_EQ(race->legend()->isVisibleTo(race), count > 0) << count;
    if (count == 15) {
      EXPECT_EQ(race->moreLine()->text(), QStringLiteral("3 more"));
      EXPECT_EQ(race->shownRows().first()->standing().row.name, QStringLiteral("c14")) << "the leader first";
    }
  }
  EXPECT_EQ(RaceRowView::barWidth(0), 0);
  EXPECT_EQ(RaceRowView::barWidth(0.5, 0), 0);
  EXPECT_EQ(RaceRowView::barWidth(-0.2), 0);
  EXPECT_EQ(RaceRowView::barWidth(std::nan("")), 0);
  EXPECT_EQ(RaceRowView::barWidth(0.5), 144);
}

// A change of ranking moves the rows to their new places by gliding: the row that takes the lead
// starts where it stood and ends at the top.
TEST_F(FleetMonitorViewTest, RaceRowsGlideToTheirNewPlaces) {
  FleetMonitorModel model = modelOf({fleetRow(FleetState::trabalhando, "a"), fleetRow(FleetState::trabalhando, "b")});
  model.race = true;
  model.raceTotals.insert(*model.snapshot.rows[0].sessionId, SessionTokens{2000, kNow});
  model.raceTotals.insert(*model.snapshot.rows[1].sessionId, SessionTokens{1000, kNow});
  openBody(model);
  view->setModel(model);
  FleetRaceSection* race = view->body()->race();
  ASSERT_EQ(race->shownRows().size(), 2);
  RaceRowView* b = race->shownRows()[1];
  ASSERT_EQ(b->standing().row.name, QStringLiteral("b"));
  const int secondPlace = b->y();
  const int firstPlace = race->shownRows()[0]->y();
  ASSERT_LT(firstPlace, secondPlace);

  model.raceTotals.insert(*model.snapshot.rows[1].sessionId, SessionTokens{3000, kNow});
  view->setModel(model);
  ASSERT_EQ(race->shownRows().first(), b) << "b leads";
  EXPECT_EQ(b->y(), secondPlace) << "the move starts where the row stood";
  EXPECT_TRUE(QTest::qWaitFor([&] { return b->y() == firstPlace; }, 10000)) << "and ends at its new place";
}

// Names and titles from outside: line breaks, right-to-left text and 500 characters keep a row at
// its one height.
TEST_F(FleetMonitorViewTest, HostileNamesStayOnOneLine) {
  const QStringList names = {QStringLiteral("line\nbreak\r\nname"), QStringLiteral("שלום עולם مرحبا"),
                             QString(500, QLatin1Char('x')), QStringLiteral("\u202Eoverride")};
  QList<FleetRow> rows;
  for (const QString& name : names) {
    FleetRow row = fleetRow(FleetState::repouso, name);
    row.project = name;
    row.groupHex = QStringLiteral("ff8800");
    rows.append(row);
  }
  openBody(modelOf(rows));
  for (FleetRowView* row : view->body()->list()->shownRows()) {
    EXPECT_EQ(row->height(), FleetRowView::kHeight);
    EXPECT_LE(row->width(), FleetBodyView::kContentWidth);
    QImage image(row->size(), QImage::Format_ARGB32);
    row->render(&image);  // painting the elided line must not fail
  }
  EXPECT_LE(view->card()->width(), 34 + FleetBodyView::kContentWidth + 20);
}

}  // namespace
