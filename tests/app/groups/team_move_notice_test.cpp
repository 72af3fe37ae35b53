// The toast of a team change: moved (with or without the team left), removed, or nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "groups/team_move_notice.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"

namespace {

TEST(TeamMoveNotice, Cases) {
  QTemporaryDir root;
  WorkGroupStore groups(root.path());
  WorkGroup alpha;
  alpha.id = QStringLiteral("alpha-id");
  alpha.name = QStringLiteral("Alpha");
  groups.setGroups({alpha});
  using Notice = TeamMoveNotice::Notice;
  struct Case {
    const char* name;
    std::optional<QString> origin;
    std::optional<QString> teamId;
    std::optional<Notice> expected;
  };
  const std::vector<Case> cases = {
      {"moved from a team", "Beta", "alpha-id", Notice{localizedFormat("Teams Moved From", {"Beta", "Alpha"}), true}},
      {"moved, or already there", std::nullopt, "alpha-id", Notice{localizedFormat("Teams Moved", {"Alpha"}), true}},
      {"removed", "Beta", std::nullopt, Notice{localizedFormat("Teams Removed", {"Beta"}), false}},
      {"unknown team counts as removed", "Beta", "gone", Notice{localizedFormat("Teams Removed", {"Beta"}), false}},
      {"nothing to say", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Notice> said = TeamMoveNotice::notice(groups, c.origin, c.teamId);
    ASSERT_EQ(said.has_value(), c.expected.has_value()) << c.name;
    if (!said) continue;
    EXPECT_EQ(said->text, c.expected->text) << c.name;
    EXPECT_EQ(said->success, c.expected->success) << c.name;
  }
}

}  // namespace
