// The drop delegate and row target, driven by synthetic drag events (offscreen has no real drag).
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QMimeData>

#include "navigation/view/navigator_reorder_target.h"
#include "navigation_test_support.h"

namespace {

struct Recorded {
  std::vector<NavigatorDropProbe> proposed;
  std::vector<QString> released;
  std::vector<NavigatorDragPayload> performed;
};

NavigatorReorderDropDelegate delegateFor(const QString& rowId, Recorded& log, NavigatorDragState dragging,
                                         bool accepting = true) {
  NavigatorReorderDropDelegate d;
  d.rowId = rowId;
  d.height = 28;
  d.accepts = [accepting](const NavigatorDragPayload& p) { return accepting && p.asSession() != nullptr; };
  d.perform = [&log](const NavigatorDragPayload& p) { log.performed.push_back(p); };
  d.propose = [&log](const NavigatorDropProbe& p) { log.proposed.push_back(p); };
  d.release = [&log](const QString& id) { log.released.push_back(id); };
  d.dragging = std::move(dragging);
  return d;
}

const NavigatorDragPayload kDragged = NavigatorDragPayload::session(QUuid::createUuid());

// Offscreen cannot run a platform drag, whose events carry their source: synthetic events are
// named as this process's where the test is about what follows.
bool ours(const QDropEvent&) { return true; }

class NavigatorReorderTargetTest : public navtest::NavigatorTest {
 protected:
  QWidget* addRow(int y) {
    auto* row = new QWidget(window.get());
    row->setGeometry(0, y, 200, 28);
    row->show();
    return row;
  }
  // Enter, move and drop over a row as the platform would; returns whether the drop was taken.
  static bool dragOver(QWidget* row, const QString& text, double y) {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(QPoint(20, int(y)), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(row, &enter);
    QDragMoveEvent move(QPoint(20, int(y) + 1), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(row, &move);
    QDropEvent drop(QPointF(20, y + 1), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(row, &drop);
    return drop.isAccepted();
  }
};

TEST_F(NavigatorReorderTargetTest, WithoutAPayloadEverythingReleases) {
  Recorded log;
  auto dragging = std::make_shared<std::optional<NavigatorDragPayload>>();
  const auto delegate = delegateFor("sess:b", log, dragging);
  EXPECT_FALSE(delegate.validate());
  delegate.entered(4);
  EXPECT_EQ(log.released, std::vector<QString>{"sess:b"});
  EXPECT_FALSE(delegate.performDrop());
  EXPECT_EQ(log.released.size(), 2u);
  EXPECT_TRUE(log.proposed.empty());
  EXPECT_TRUE(log.performed.empty());
  EXPECT_FALSE(*dragging);

  // Another program's text dropped on the row: the row reads the sidebar's state, not the text.
  host(200, 100);
  QWidget* row = addRow(0);
  new NavigatorReorderTarget(row, delegateFor("sess:b", log, dragging));
  EXPECT_FALSE(dragOver(row, kDragged.raw(), 10));
  EXPECT_TRUE(log.performed.empty());
}

TEST_F(NavigatorReorderTargetTest, AnAcceptedPayloadIsProposedAndPerformed) {
  host(200, 100);
  Recorded log;
  auto dragging = std::make_shared<std::optional<NavigatorDragPayload>>(kDragged);
  QWidget* row = addRow(0);
  auto* target = new NavigatorReorderTarget(row, delegateFor("sess:b", log, dragging));
  target->fromThisProcess = ours;
  EXPECT_TRUE(target->delegate().validate());
  EXPECT_TRUE(dragOver(row, kDragged.raw(), 20));
  ASSERT_EQ(log.proposed.size(), 2u);  // entered and updated
  EXPECT_EQ(log.proposed[0], (NavigatorDropProbe{"sess:b", 20, 28}));
  EXPECT_EQ(log.proposed[1], (NavigatorDropProbe{"sess:b", 21, 28}));
  ASSERT_EQ(log.performed.size(), 1u);
  EXPECT_EQ(log.performed[0], kDragged);
  EXPECT_FALSE(*dragging);

  // A row that cannot take it releases and refuses the drag; a drop on it still clears the state.
  Recorded refused;
  *dragging = kDragged;
  QWidget* other = addRow(40);
  auto* refusing = new NavigatorReorderTarget(other, delegateFor("wt:/x", refused, dragging, false));
  refusing->fromThisProcess = ours;
  EXPECT_FALSE(dragOver(other, kDragged.raw(), 5));
  EXPECT_TRUE(refused.proposed.empty());
  EXPECT_FALSE(refused.released.empty());
  EXPECT_TRUE(refused.performed.empty());
  EXPECT_FALSE(refusing->delegate().performDrop());
  EXPECT_TRUE(refused.performed.empty());
  EXPECT_FALSE(*dragging);
}

TEST_F(NavigatorReorderTargetTest, OnlyTheSlotsRowDrawsTheInsertionLine) {
  host(200, 120);
  Recorded log;
  auto dragging = std::make_shared<std::optional<NavigatorDragPayload>>();
  QWidget* a = addRow(0);
  QWidget* b = addRow(29);
  QWidget* c = addRow(58);
  auto* ta = new NavigatorReorderTarget(a, delegateFor("A", log, dragging));
  auto* tb = new NavigatorReorderTarget(b, delegateFor("B", log, dragging));
  auto* tc = new NavigatorReorderTarget(c, delegateFor("C", log, dragging));
  const NavigatorDropSlot slot{"A", NavigatorDropEdge::below, "B", NavigatorDropEdge::above};
  for (auto* t : {ta, tb, tc}) t->setSlot(slot);
  EXPECT_TRUE(ta->drawsLine());
  EXPECT_FALSE(tb->drawsLine());
  EXPECT_FALSE(tc->drawsLine());
  // On the boundary between A and B, inset 4 at each side, accent-coloured.
  const QRect line = ta->lineGeometry();
  EXPECT_EQ(line.left(), 4);
  EXPECT_EQ(line.width(), 192);
  EXPECT_LE(line.top(), 28);
  EXPECT_GE(line.bottom(), 28);
  const QImage image = shot();
  int accentRows = 0;
  for (int y = 20; y < 40; ++y)
    if (navtest::colorDistance(image.pixelColor(100, y), Theme::Colors::accent()) < 40) ++accentRows;
  EXPECT_GE(accentRows, 1);
  EXPECT_LE(accentRows, 3);
  EXPECT_LE(navtest::colorDistance(image.pixelColor(2, 28), Theme::Colors::background()), 3);

  // Moving the slot moves the line; no slot, no line.
  for (auto* t : {ta, tb, tc}) t->setSlot(NavigatorDropSlot{"C", NavigatorDropEdge::above, "C", NavigatorDropEdge::above});
  EXPECT_TRUE(ta->lineGeometry().isNull());
  EXPECT_LE(tc->lineGeometry().top(), 58);
  for (auto* t : {ta, tb, tc}) t->setSlot(std::nullopt);
  EXPECT_TRUE(tc->lineGeometry().isNull());
}

}  // namespace

namespace {

// Whatever the payload, a row answers only its own process's drag carrying the payload's text:
// another program's text, a card header's "move:" text or a payload's text from elsewhere is
// refused and releases the row, and the drag state is left for the real drag.
TEST_F(NavigatorReorderTargetTest, OnlyThisProcesssDragOfThePayloadIsAnswered) {
  struct Case {
    const char* name;
    QString text;
    bool fromHere;
    bool taken;
  };
  const QUuid card = QUuid::createUuid();
  const Case cases[] = {
      {"the payload from here", kDragged.raw(), true, true},
      {"the payload from another program", kDragged.raw(), false, false},
      {"a card header's text from here", QStringLiteral("move:") + card.toString(QUuid::WithoutBraces), true, false},
      {"another row's payload", NavigatorDragPayload::session(card).raw(), true, false},
  };
  host(200, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded log;
    auto dragging = std::make_shared<std::optional<NavigatorDragPayload>>(kDragged);
    QWidget* row = addRow(0);
    auto* target = new NavigatorReorderTarget(row, delegateFor("sess:b", log, dragging));
    const bool fromHere = c.fromHere;
    target->fromThisProcess = [fromHere](const QDropEvent&) { return fromHere; };
    EXPECT_EQ(dragOver(row, c.text, 20), c.taken);
    EXPECT_EQ(log.performed.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(log.proposed.empty(), !c.taken);
    if (!c.taken) {
      EXPECT_FALSE(log.released.empty());
      EXPECT_EQ(*dragging, kDragged) << "a foreign drop leaves the drag in flight alone";
    }
    delete row;
  }
  // By default the event's own source decides: a synthetic event has none, as another
  // program's drop.
  Recorded log;
  auto dragging = std::make_shared<std::optional<NavigatorDragPayload>>(kDragged);
  QWidget* row = addRow(0);
  new NavigatorReorderTarget(row, delegateFor("sess:b", log, dragging));
  EXPECT_FALSE(dragOver(row, kDragged.raw(), 20));
  EXPECT_TRUE(log.performed.empty());
}

}  // namespace
