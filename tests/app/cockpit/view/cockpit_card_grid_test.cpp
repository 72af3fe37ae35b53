// The grid over a real store with real shell cards: drops sent as the drag events a program
// would send, the auto-scroll bands, the 6 s reset, the reveal and the column report.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "cockpit_fixture.h"
#include "card/view/cockpit_card_view.h"
#include "cockpit/view/cockpit_card_grid.h"
#include "cockpit/view/cockpit_card_pool.h"
#include "cockpit/view/cockpit_view.h"
#include "card/cockpit_session.h"
#include "support/test_env.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"

using CockpitGridGeometry::Edge;

class CockpitCardGridTest : public CockpitFixture {
 protected:
  void openCards(CockpitStore& store, int count) {
    for (int i = count; i > 0; --i) ASSERT_NE(openShell(store, folder(QStringLiteral("c%1").arg(i, 2, 10, QLatin1Char('0')))), nullptr);
  }
  static QStringList names(const CockpitStore& store) {
    QStringList out;
    for (const CockpitSession* s : store.registry().sessions()) out.append(s->requestedName());
    return out;
  }
  // Sends enter, move and drop of `text` at the centre of `target` in the grid's content.
  static bool drop(CockpitCardGrid& grid, const QString& text, QPoint at) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.content(), &enter);
    QDropEvent dropped(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.content(), &dropped);
    return dropped.isAccepted();
  }
  static QPoint centreOf(CockpitCardGrid& grid, const CockpitStore& store, int index) {
    CockpitView* view = qobject_cast<CockpitView*>(grid.parentWidget()->parentWidget());
    return view->pool()->existing(store.registry().sessions()[index]->id())->geometry().center();
  }
};

TEST_F(CockpitCardGridTest, ADropOnACardReordersAndTheRestIsRefused) {
  auto store = makeStore();
  openCards(*store, 3);
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(1100, 700);
  view.show();
  CockpitCardGrid& grid = *view.grid();
  ASSERT_EQ(names(*store), (QStringList{"c01", "c02", "c03"}));
  const QString first = QStringLiteral("move:") + idText(store->registry().sessions()[0]->id());
  EXPECT_TRUE(drop(grid, first, centreOf(grid, *store, 2)));
  EXPECT_EQ(names(*store), (QStringList{"c02", "c03", "c01"}));
  EXPECT_EQ(writtenNames(), (QStringList{"c02", "c03", "c01"}));
  EXPECT_FALSE(drop(grid, QStringLiteral("link:") + idText(QUuid::createUuid()), centreOf(grid, *store, 1)))
      << "a link from no card";
  EXPECT_FALSE(drop(grid, QStringLiteral("move:") + idText(store->registry().sessions()[0]->id()), QPoint(-50, -50)))
      << "a drop on no card";
  EXPECT_EQ(names(*store), (QStringList{"c02", "c03", "c01"}));
  EXPECT_FALSE(grid.dragging());
  EXPECT_FALSE(grid.dropTarget());
}

TEST_F(CockpitCardGridTest, AutoScrollBandsFollowTheScrollLimitsAndTheResetClearsTheDrag) {
  auto store = makeStore();
  store->layout().setLayout(CockpitLayout::one);
  // A few cards, so that the scroll runs some tens of steps to its limit, not hundreds.
  openCards(*store, 4);
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(900, 600);
  view.show();
  QCoreApplication::processEvents();
  CockpitCardGrid& grid = *view.grid();
  ASSERT_GT(grid.scrollSpan().fim, 100);
  EXPECT_FALSE(grid.bandShown(Edge::bottom)) << "no band without a drag";
  grid.beginDrag(store->registry().sessions()[0]->id());
  EXPECT_FALSE(grid.bandShown(Edge::top)) << "at the top only the bottom band";
  EXPECT_TRUE(grid.bandShown(Edge::bottom));

  QList<double> offsets;
  QObject::connect(grid.verticalScrollBar(), &QScrollBar::valueChanged, [&](int value) { offsets.append(value); });
  grid.startAutoScroll(Edge::bottom);
  EXPECT_EQ(grid.autoScrollEdge(), Edge::bottom);
  // The pointer keeps entering cards on the way, which keeps the 6 s reset away.
  const QUuid dragged = store->registry().sessions()[0]->id();
  ASSERT_TRUE(eventually([&] {
    grid.beginDrag(dragged);
    return !grid.autoScrollEdge();
  })) << "the loop ends by itself at the limit";
  const double fim = grid.scrollSpan().fim;
  ASSERT_FALSE(offsets.isEmpty());
  EXPECT_EQ(offsets.last(), fim);
  for (qsizetype i = 0; i + 1 < offsets.size(); ++i) EXPECT_EQ(offsets[i], 26.0 * double(i + 1)) << i;
  EXPECT_TRUE(grid.bandShown(Edge::top));
  EXPECT_FALSE(grid.bandShown(Edge::bottom));

  // A drop on a gap between cards leaves the drag for the reset to clear.
  QElapsedTimer sinceDrag;
  sinceDrag.start();
  grid.beginDrag(store->registry().sessions()[0]->id());
  EXPECT_TRUE(view.pool()->existing(store->registry().sessions()[1]->id())->isCandidate());
  ASSERT_TRUE(testenv::waitUntil([&] { return !grid.dragging(); },
                                 std::chrono::milliseconds(CockpitCardGrid::kDragResetMs) + testenv::kSlowWait));
  // Not before the reset's time: a coarse timer may fire up to 5 % early.
  EXPECT_GE(sinceDrag.elapsed(), CockpitCardGrid::kDragResetMs * 95 / 100);
  EXPECT_FALSE(view.pool()->existing(store->registry().sessions()[1]->id())->isCandidate());
  EXPECT_FALSE(grid.bandShown(Edge::top));
}

TEST_F(CockpitCardGridTest, RevealCentresAnOffScreenCardAndColumnsFollowTheSize) {
  auto store = makeStore();
  store->layout().setLayout(CockpitLayout::one);
  openCards(*store, 8);
  CockpitView view(store.get(), viewStores.cockpit());
  view.resize(900, 600);
  view.show();
  QCoreApplication::processEvents();
  CockpitCardGrid& grid = *view.grid();
  EXPECT_EQ(store->focus().gridColumns(), std::max(1, grid.geometry().plan.columns));
  CockpitCardView* last = view.pool()->existing(store->registry().sessions()[7]->id());
  EXPECT_FALSE(grid.viewport()->rect().intersects(QRect(last->mapTo(grid.viewport(), QPoint()), last->size())));
  store->layout().reveal(store->registry().sessions()[7]->id());
  ASSERT_TRUE(eventually([&] {
    const QPoint centre = last->mapTo(grid.viewport(), last->rect().center());
    return grid.verticalScrollBar()->value() == grid.verticalScrollBar()->maximum() ||
           std::abs(centre.y() - grid.viewport()->height() / 2) <= 2;
  }));

  store->layout().setLayout(CockpitLayout::dynamic);
  store->layout().setDensity(CockpitDensity::six);
  view.resize(1900, 1000);
  QCoreApplication::processEvents();
  const int wide = store->focus().gridColumns();
  view.resize(400, 400);
  QCoreApplication::processEvents();
  EXPECT_GE(store->focus().gridColumns(), 1);
  EXPECT_LT(store->focus().gridColumns(), wide) << "the report follows a resize";
}
