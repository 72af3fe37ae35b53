// The reorder rules: slot normalisation over a pane's rows and which cards are siblings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "navigation/navigator_reorder.h"
#include "card/cockpit_session.h"
#include "support/test_env.h"

namespace {

// Any row type with an id serves.
struct TestRow {
  QString id;
  bool accepting = true;
};

NavigatorDropSlot slotAt(const QString& row, NavigatorDropEdge edge) {
  return {row, edge, "owner-" + row, edge == NavigatorDropEdge::above ? NavigatorDropEdge::below : NavigatorDropEdge::above};
}

TEST(NavigatorReorderTest, CanonicalWritesAGapAsTheUpperRowsLowerEdge) {
  using E = NavigatorDropEdge;
  struct Case {
    bool aAccepts;
    QString row;
    E edge;
    QString expectedRow;
    E expectedEdge;
  };
  const std::vector<Case> cases = {
      {true, "B", E::above, "A", E::below},
      {false, "B", E::above, "B", E::above},
      {true, "A", E::above, "A", E::above},  // the first row
      {true, "B", E::below, "B", E::below},
      {true, "Z", E::above, "Z", E::above},  // not in the list
      {true, "C", E::above, "B", E::below},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.row + (c.edge == E::above ? " above" : " below") + (c.aAccepts ? "" : ", A refuses")).toStdString());
    const std::vector<TestRow> rows = {{"A", c.aAccepts}, {"B"}, {"C"}};
    const NavigatorDropSlot raw = slotAt(c.row, c.edge);
    const NavigatorDropSlot out =
        NavigatorReorder::canonical<TestRow>(raw, rows, [](const TestRow& r) { return r.accepting; });
    EXPECT_EQ(out.rowId, c.expectedRow);
    EXPECT_EQ(out.edge, c.expectedEdge);
    EXPECT_EQ(out.owner, raw.owner);
    EXPECT_EQ(out.ownerEdge, raw.ownerEdge);
  }
}

TEST(NavigatorReorderTest, SiblingsByParentOrByResolvedFolder) {
  const QString root = testenv::home() + "/work";
  ASSERT_TRUE(QDir().mkpath(root + "/api"));
  ASSERT_TRUE(QDir().mkpath(root + "/web"));
  ASSERT_TRUE(QFile::link(root + "/api", root + "/api-link"));
  auto card = [](const QString& cwd, std::optional<QUuid> parent = std::nullopt) {
    CockpitSession::Creation creation;
    creation.cwd = cwd;
    creation.name = "card";
    creation.program = CockpitSession::Program::shell();
    creation.parentSessionId = parent;
    creation.deferred = true;
    return std::make_unique<CockpitSession>(creation);
  };
  const auto cwd = [](const CockpitSession& s) { return s.cwd(); };
  auto top = card(root + "/api");
  auto viaLink = card(root + "/api-link");
  auto elsewhere = card(root + "/web");
  auto childA = card(root + "/api", top->id());
  auto childB = card(root + "/web", top->id());
  auto otherChild = card(root + "/api", elsewhere->id());

  EXPECT_TRUE(NavigatorReorder::areSiblings(*top, *viaLink, cwd));
  EXPECT_FALSE(NavigatorReorder::areSiblings(*top, *elsewhere, cwd));
  EXPECT_TRUE(NavigatorReorder::areSiblings(*childA, *childB, cwd));  // whatever their folders
  EXPECT_FALSE(NavigatorReorder::areSiblings(*childA, *otherChild, cwd));
  EXPECT_FALSE(NavigatorReorder::areSiblings(*childA, *top, cwd));
  EXPECT_FALSE(NavigatorReorder::areSiblings(*top, *childA, cwd));
}

}  // namespace
