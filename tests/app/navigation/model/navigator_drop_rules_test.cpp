// The reorder rules over a small pane: which row takes which payload, the slot a pointer report
// gives, when a delayed release clears it, and the store call of a drop. Two projects of one
// repository list the same card, as the pane does, with ids that carry the project.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <memory>

#include "card/cockpit_session.h"
#include "navigation/model/reorder/navigator_drop_rules.h"
#include "support/test_env.h"

namespace {

using E = NavigatorDropEdge;
using K = NavigatorRowKind;

class NavigatorDropRulesTest : public testing::Test {
 protected:
  void SetUp() override {
    root = testenv::home() + QStringLiteral("/rules-") + QUuid::createUuid().toString(QUuid::Id128);
    for (const char* folder : {"main", "wt1", "wt2"}) ASSERT_TRUE(QDir().mkpath(root + "/" + folder));
    ASSERT_TRUE(QFile::link(root + "/main", root + "/main-link"));
    c0 = card(root + "/main");
    c1 = card(root + "/main");
    c2 = card(root + "/main-link");  // the same folder through a link: a sibling of c1
    t1 = card(root + "/main", c1->id());
    t2 = card(root + "/wt1", c1->id());
    t3 = card(root + "/main", c2->id());
    rows = {
        row("proj:A", K::projectHeader, "A"),
        worktree("wt:A|main", "A", root + "/main"),
        session("sess:A:c0", K::sessionChild, *c0),
        session("sess:A:c1", K::sessionChild, *c1),
        session("term:A:t1", K::terminalChild, *t1),
        session("term:A:t2", K::terminalChild, *t2),
        session("sess:A:c2", K::sessionChild, *c2),
        session("term:A:t3", K::terminalChild, *t3),
        worktree("wt:A|wt1", "A", root + "/wt1"),
        worktree("wt:A|wt2", "A", root + "/wt2"),
        row("proj:B", K::projectHeader, "B"),
        worktree("wt:B|main", "B", root + "/main"),
        session("sess:B:c1", K::sessionChild, *c1),
    };
  }

  std::unique_ptr<CockpitSession> card(const QString& cwd, std::optional<QUuid> parent = std::nullopt) {
    CockpitSession::Creation creation;
    creation.cwd = cwd;
    creation.name = QStringLiteral("card");
    creation.program = CockpitSession::Program::shell();
    creation.parentSessionId = parent;
    creation.deferred = true;
    auto made = std::make_unique<CockpitSession>(creation);
    index.insert(made->id(), made.get());
    return made;
  }
  static NavigatorRow row(const QString& id, K kind, const QString& project) {
    NavigatorRow r;
    r.id = id;
    r.kind = kind;
    r.projectId = project;
    return r;
  }
  static NavigatorRow worktree(const QString& id, const QString& project, const QString& path) {
    NavigatorRow r = row(id, K::worktree, project);
    r.worktreePath = path;
    return r;
  }
  static NavigatorRow session(const QString& id, K kind, const CockpitSession& card) {
    NavigatorRow r = row(id, kind, id.section(QLatin1Char(':'), 1, 1));
    r.sessionId = card.id();
    return r;
  }
  NavigatorDropCards cards() const {
    return {[this](const QUuid& id) -> const CockpitSession* { return index.value(id, nullptr); },
            [](const CockpitSession& s) { return s.cwd(); }};
  }
  const NavigatorRow& at(const QString& id) const {
    for (const NavigatorRow& r : rows)
      if (r.id == id) return r;
    ADD_FAILURE() << id.toStdString();
    return rows.front();
  }
  NavigatorDropRules::Accepts accepting(const NavigatorDragPayload& payload) const {
    return [this, payload](const NavigatorRow& r) { return NavigatorDropRules::aceitaSolta(payload, r, cards()); };
  }
  NavigatorDragPayload worktreePayload(const QString& project, const QString& folder) const {
    return NavigatorDragPayload::worktree(project, root + "/" + folder);
  }

  QString root;
  QHash<QUuid, const CockpitSession*> index;
  std::unique_ptr<CockpitSession> c0, c1, c2, t1, t2, t3;
  QList<NavigatorRow> rows;
};

TEST_F(NavigatorDropRulesTest, EachPayloadIsTakenOnlyAmongItsOwnKind) {
  struct Case {
    const char* name;
    NavigatorDragPayload payload;
    QString row;
    bool accepted;
  };
  const Case cases[] = {
      {"a card on itself", NavigatorDragPayload::session(c1->id()), "sess:A:c1", true},
      {"a card on a sibling through a link", NavigatorDragPayload::session(c1->id()), "sess:A:c2", true},
      {"a card on a worktree row", NavigatorDragPayload::session(c1->id()), "wt:A|main", false},
      {"a card on a project header", NavigatorDragPayload::session(c1->id()), "proj:A", false},
      {"a card on one of its own terminals", NavigatorDragPayload::session(c1->id()), "term:A:t1", false},
      {"a terminal among its card's terminals", NavigatorDragPayload::session(t1->id()), "term:A:t2", true},
      {"a terminal among another card's terminals", NavigatorDragPayload::session(t1->id()), "term:A:t3", false},
      {"a terminal among top-level cards", NavigatorDragPayload::session(t1->id()), "sess:A:c2", false},
      {"a card the cockpit does not hold", NavigatorDragPayload::session(QUuid::createUuid()), "sess:A:c1", false},
      {"a worktree on another of its project", worktreePayload("A", "wt1"), "wt:A|wt2", true},
      {"a worktree on itself", worktreePayload("A", "wt1"), "wt:A|wt1", true},
      {"a worktree of A on a worktree of B", worktreePayload("A", "main"), "wt:B|main", false},
      {"a worktree on a project header", worktreePayload("A", "wt1"), "proj:A", false},
      {"a worktree on a card", worktreePayload("A", "main"), "sess:A:c1", false},
      {"a project on another", NavigatorDragPayload::project("A"), "proj:B", true},
      {"a project on itself", NavigatorDragPayload::project("A"), "proj:A", true},
      {"a project on a worktree row", NavigatorDragPayload::project("A"), "wt:A|main", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NavigatorDropRules::aceitaSolta(c.payload, at(c.row), cards()), c.accepted);
  }
  NavigatorRow noPath = at("wt:A|wt2");
  noPath.worktreePath.reset();
  EXPECT_FALSE(NavigatorDropRules::aceitaSolta(worktreePayload("A", "wt1"), noPath, cards()));
}

TEST_F(NavigatorDropRulesTest, TheSlotFollowsThePointerWithADeadZoneAndOneLinePerGap) {
  struct Case {
    const char* name;
    NavigatorDragPayload payload;
    std::optional<NavigatorDropSlot> current;
    NavigatorDropProbe probe;
    NavigatorDropSlot expected;
  };
  const NavigatorDragPayload wt1 = worktreePayload("A", "wt1");
  const NavigatorDropSlot wt2Above{"wt:A|wt2", E::above, "wt:A|wt2", E::above};
  const Case cases[] = {
      {"2 points below the middle keeps the upper edge it owns", wt1, wt2Above, {"wt:A|wt2", 15, 26},
       {"wt:A|wt1", E::below, "wt:A|wt2", E::above}},
      {"4 points below the middle takes the lower edge", wt1, wt2Above, {"wt:A|wt2", 17, 26},
       {"wt:A|wt2", E::below, "wt:A|wt2", E::below}},
      {"in the dead zone without an owned edge the half decides", wt1, std::nullopt, {"wt:A|wt2", 15, 26},
       {"wt:A|wt2", E::below, "wt:A|wt2", E::below}},
      {"another row's slot is not kept in the dead zone", wt1, wt2Above, {"wt:A|wt1", 11, 26},
       {"wt:A|wt1", E::above, "wt:A|wt1", E::above}},
      {"the first card's upper half lands above it", NavigatorDragPayload::session(c2->id()), std::nullopt,
       {"sess:A:c0", 3, 28}, {"sess:A:c0", E::above, "sess:A:c0", E::above}},
      {"the second card's upper half lands below the first", NavigatorDragPayload::session(c2->id()), std::nullopt,
       {"sess:A:c1", 3, 28}, {"sess:A:c0", E::below, "sess:A:c1", E::above}},
      {"under another card's terminals the line stays on the card", NavigatorDragPayload::session(c0->id()),
       std::nullopt, {"sess:A:c2", 3, 28}, {"sess:A:c2", E::above, "sess:A:c2", E::above}},
      {"the same card in project B stays in project B", NavigatorDragPayload::session(c1->id()), std::nullopt,
       {"sess:B:c1", 3, 28}, {"sess:B:c1", E::above, "sess:B:c1", E::above}},
      {"project B's upper half stays on B: A's last row refuses projects", NavigatorDragPayload::project("A"),
       std::nullopt, {"proj:B", 3, 34}, {"proj:B", E::above, "proj:B", E::above}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NavigatorDropRules::proposeDropSlot(c.current, c.probe, rows, accepting(c.payload)), c.expected);
  }
}

TEST_F(NavigatorDropRulesTest, AReleaseClearsOnlyASlotItsRowStillOwns) {
  const NavigatorDropSlot slot{"sess:A:c1", E::below, "sess:A:c2", E::above};
  EXPECT_FALSE(NavigatorDropRules::releaseClears(std::nullopt, "sess:A:c2"));
  EXPECT_TRUE(NavigatorDropRules::releaseClears(slot, "sess:A:c2"));
  EXPECT_FALSE(NavigatorDropRules::releaseClears(slot, "sess:A:c1")) << "the line's row is not its owner";
}

TEST_F(NavigatorDropRulesTest, ADropMakesOneStoreCallOnTheSlotsRowOrNone) {
  struct Case {
    const char* name;
    NavigatorDragPayload payload;
    std::optional<NavigatorDropSlot> slot;
    std::optional<NavigatorDropCall> expected;
  };
  const NavigatorDropSlot belowC1{"sess:A:c1", E::below, "sess:A:c2", E::above};
  const NavigatorDropSlot belowWt2{"wt:A|wt2", E::below, "wt:A|wt2", E::below};
  const Case cases[] = {
      {"no slot", NavigatorDragPayload::session(c2->id()), std::nullopt, std::nullopt},
      {"the slot's row has gone", NavigatorDragPayload::session(c2->id()),
       NavigatorDropSlot{"sess:A:gone", E::above, "sess:A:gone", E::above}, std::nullopt},
      {"the slot's row refuses the payload", worktreePayload("B", "main"), belowWt2, std::nullopt},
      {"a card after its sibling", NavigatorDragPayload::session(c2->id()), belowC1,
       NavigatorReorderSessionCall{c2->id(), c1->id(), true}},
      {"a card on itself still asks the cockpit, which moves nothing", NavigatorDragPayload::session(c1->id()),
       NavigatorDropSlot{"sess:A:c1", E::above, "sess:A:c1", E::above},
       NavigatorReorderSessionCall{c1->id(), c1->id(), false}},
      {"a worktree below the last one", worktreePayload("A", "wt1"), belowWt2,
       NavigatorMoveWorktreeCall{root + "/wt1", "A", root + "/wt2", E::below}},
      {"a project above another", NavigatorDragPayload::project("B"),
       NavigatorDropSlot{"proj:A", E::above, "proj:A", E::above}, NavigatorMoveProjectCall{"B", "A", false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NavigatorDropRules::dropCall(c.payload, c.slot, rows, accepting(c.payload)), c.expected);
  }
}

}  // namespace
