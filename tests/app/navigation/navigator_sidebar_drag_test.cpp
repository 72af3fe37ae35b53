// The sidebar's drag state with its real timers: the release that finds the slot taken over by
// the next row, the 8-second reset that ends a held drag, the end of a cancelled drag, and the
// slot written only when it changes.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "navigation/view/reorder/navigator_sidebar_drag.h"

namespace {

using E = NavigatorDropEdge;

NavigatorRow projectRow(const QString& id) {
  NavigatorRow row;
  row.id = QStringLiteral("proj:") + id;
  row.kind = NavigatorRowKind::projectHeader;
  row.projectId = id;
  return row;
}

class NavigatorSidebarDragTest : public testing::Test {
 protected:
  NavigatorSidebarDragTest()
      : drag({[this]() -> const QList<NavigatorRow>& { return rows; }, {},
              [this](const NavigatorDropCall& call) { calls.push_back(call); }}) {}

  NavigatorReorderDropDelegate delegate(const QString& id) {
    return drag.delegateFor(id, 34, [this, id]() -> std::optional<NavigatorRow> {
      for (const NavigatorRow& row : rows)
        if (row.id == id) return row;
      return std::nullopt;
    });
  }
  static bool waitFor(const std::function<bool()>& done, int ms = 5000) { return QTest::qWaitFor(done, ms); }

  QList<NavigatorRow> rows = {projectRow("A"), projectRow("B"), projectRow("C")};
  std::vector<NavigatorDropCall> calls;
  NavigatorSidebarDrag drag;
  const NavigatorDragPayload dragged = NavigatorDragPayload::project(QStringLiteral("C"));
};

TEST_F(NavigatorSidebarDragTest, MovingToTheNextRowKeepsTheLineAndLeavingClearsIt) {
  drag.begin(dragged);
  const NavigatorReorderDropDelegate a = delegate("proj:A"), b = delegate("proj:B");
  a.entered(30);
  ASSERT_TRUE(drag.slot());
  EXPECT_EQ(drag.slot()->owner, "proj:A");
  a.exited();  // the pointer crosses into B before the release fires
  b.entered(25);
  ASSERT_TRUE(waitFor([&] { return !drag.releasePending(); }));
  ASSERT_TRUE(drag.slot()) << "the release for A found a slot B owns";
  EXPECT_EQ(*drag.slot(), (NavigatorDropSlot{"proj:B", E::below, "proj:B", E::below}));
  b.exited();
  EXPECT_TRUE(drag.slot()) << "cleared only once the release fires";
  ASSERT_TRUE(waitFor([&] { return !drag.slot(); }));
  EXPECT_TRUE(drag.dragging()->has_value()) << "the drag itself goes on";
}

TEST_F(NavigatorSidebarDragTest, AnUnchangedSlotIsNotWrittenAgain) {
  QSignalSpy changed(&drag, &NavigatorSidebarDrag::slotChanged);
  const NavigatorReorderDropDelegate a = delegate("proj:A");
  a.entered(30);
  EXPECT_EQ(changed.count(), 0) << "no drag, no slot";
  drag.begin(dragged);
  for (double y : {30.0, 31.0, 32.0, 19.0}) a.updated(y);  // 19 is in the dead zone: the edge holds
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(drag.slotWrites(), 1);
  a.updated(10);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(NavigatorSidebarDragTest, ADropMakesItsCallOnceAndLeavesNothingBehind) {
  NavigatorRowDrag source = drag.rowDrag(dragged, QStringLiteral("C"));
  source.onBegin(source.payload);
  const NavigatorReorderDropDelegate a = delegate("proj:A");
  a.entered(5);
  ASSERT_TRUE(a.performDrop());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], NavigatorDropCall(NavigatorMoveProjectCall{"C", "A", false}));
  EXPECT_FALSE(drag.slot());
  EXPECT_FALSE(drag.resetPending());
  source.onEnd();
  EXPECT_FALSE(drag.dragging()->has_value());

  // A slot whose row has gone from the pane moves nothing.
  source.onBegin(source.payload);
  delegate("proj:B").entered(5);
  ASSERT_TRUE(drag.slot());
  const QString slotRow = drag.slot()->rowId;
  rows.removeIf([&](const NavigatorRow& row) { return row.id == slotRow; });
  drag.drop(dragged);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NavigatorSidebarDragTest, ACancelledDragIsClearedAtOnce) {
  NavigatorRowDrag source = drag.rowDrag(dragged, QStringLiteral("C"));
  source.onBegin(source.payload);
  delegate("proj:B").entered(30);
  ASSERT_TRUE(drag.slot());
  source.onEnd();  // the drag's loop returned: Escape, or a drop outside the pane
  EXPECT_FALSE(drag.dragging()->has_value());
  EXPECT_FALSE(drag.slot());
  EXPECT_FALSE(drag.resetPending());
  EXPECT_FALSE(drag.releasePending());
  EXPECT_FALSE(delegate("proj:A").validate()) << "no later drag over the pane counts as it";
}

TEST_F(NavigatorSidebarDragTest, ADragHeldPastEightSecondsCanNoLongerBeDropped) {
  QElapsedTimer held;
  held.start();
  drag.begin(dragged);
  const NavigatorReorderDropDelegate a = delegate("proj:A");
  a.entered(5);
  ASSERT_TRUE(drag.slot());
  ASSERT_TRUE(waitFor([&] { return !drag.dragging()->has_value(); }, 30000));
  EXPECT_GE(held.elapsed(), NavigatorSidebarDrag::resetMs - 50);
  EXPECT_FALSE(drag.slot());
  QTest::qWait(200);  // 8.2 s in all
  a.updated(6);
  EXPECT_FALSE(a.performDrop());
  EXPECT_TRUE(calls.empty());
}

}  // namespace
