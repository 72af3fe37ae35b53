// A worktree row's hover hint and trailing text for the states a row can be in.
#include <gtest/gtest.h>

#include "kit/localization_manager.h"
#include "navigation/model/worktree_hint_texts.h"

namespace {

using State = WorktreeIntegrationState;

NavigatorRow worktreeRow(const QString& title, std::optional<QString> branch) {
  NavigatorRow row;
  row.kind = NavigatorRowKind::worktree;
  row.title = title;
  row.subtitle = std::move(branch);
  row.integrationBase = QStringLiteral("main");
  return row;
}

}  // namespace

TEST(WorktreeHintTextsTest, HintLinesFollowTheRowsState) {
  struct Case {
    const char* name;
    std::function<void(NavigatorRow&)> setUp;
    QStringList expected;
  };
  const Case cases[] = {
      {"name equal to the branch: no branch line",
       [](NavigatorRow& r) { r.subtitle = r.title; r.integration = State::notIntegrated(1); },
       {"Not integrated into main: 1 commit ahead", "No upstream branch"}},
      {"detached: no branch line, no upstream line",
       [](NavigatorRow& r) { r.subtitle.reset(); r.integration = State::measuring(); },
       {"Measuring integration…"}},
      {"not integrated gives the ahead count once",
       [](NavigatorRow& r) { r.integration = State::notIntegrated(3); r.syncAhead = 3; },
       {"feature", "Not integrated into main: 3 commits ahead", "No upstream branch"}},
      {"not integrated with nothing ahead adds the base-ahead line",
       [](NavigatorRow& r) { r.integration = State::notIntegrated(0); r.syncAhead = 2; },
       {"feature", "Not integrated into main: 0 commits ahead", "2 commits ahead of main", "No upstream branch"}},
      {"pending with a session and changes: one detail, no dirty line",
       [](NavigatorRow& r) { r.integration = State::integratedPending(0, 2, true); r.dirtyCount = 2; },
       {"feature", "Integrated into main; still pending: a session is open \u00B7 2 uncommitted changes",
        "No upstream branch"}},
      {"pending with nothing left: the generic detail",
       [](NavigatorRow& r) { r.integration = State::integratedPending(0, 0, false); },
       {"feature", "Integrated into main; still pending: cleanup", "No upstream branch"}},
      {"clean: no base lines, upstream lines stay",
       [](NavigatorRow& r) {
         r.integration = State::integratedClean();
         r.syncAhead = 2;
         r.syncBehind = 5;
         r.hasUpstream = true;
         r.unpushed = 1;
       },
       {"feature", "Integrated into main and clean", "1 commit not pushed"}},
      {"upstream in step: the remote-clean line alone",
       [](NavigatorRow& r) { r.hasUpstream = true; r.unpushed = 0; r.unpulled = 0; },
       {"feature", "In step with its upstream"}},
      {"no base name: the unknown-base text",
       [](NavigatorRow& r) { r.integrationBase.reset(); r.integration = State::integratedClean(); },
       {"feature", "Integrated into base and clean", "No upstream branch"}},
      {"orphan: branch line and the orphan text once, no sync lines",
       [](NavigatorRow& r) { r.isOrphan = true; r.integration = State::orphan(); r.syncBehind = 3; r.dirtyCount = 1; },
       {"feature", "Git lost this worktree's folder (prunable)"}},
      {"orphan flag under another state still says it once",
       [](NavigatorRow& r) { r.isOrphan = true; r.integration = State::measuring(); },
       {"feature", "Measuring integration…", "Git lost this worktree's folder (prunable)"}},
      {"no integration state: the base-behind line",
       [](NavigatorRow& r) { r.syncBehind = 4; },
       {"feature", "4 commits behind main", "No upstream branch"}},
      {"uncommitted changes outside a pending state",
       [](NavigatorRow& r) { r.dirtyCount = 3; r.hasUpstream = true; r.unpulled = 2; },
       {"feature", "2 commits to pull", "3 uncommitted changes"}},
      {"a worktree with folders left unwatched says it is followed less closely, last",
       [](NavigatorRow& r) { r.followedLoosely = true; r.dirtyCount = 1; },
       {"feature", "No upstream branch", "1 uncommitted change",
        "Followed less closely: too many folders to watch, so changes show at intervals"}},
  };
  for (const Case& c : cases) {
    NavigatorRow row = worktreeRow(QStringLiteral("wt-1"), QStringLiteral("feature"));
    c.setUp(row);
    EXPECT_EQ(WorktreeHintTexts::hint(row), c.expected.join(QLatin1Char('\n'))) << c.name;
  }
}

TEST(WorktreeHintTextsTest, OnlyThePrimaryWorktreeShowsItsChangesAsTrailingText) {
  NavigatorRow primary = worktreeRow(QStringLiteral("main"), QStringLiteral("main"));
  primary.isPrimary = true;
  primary.dirtyCount = 2;
  EXPECT_EQ(WorktreeHintTexts::meta(primary), QStringLiteral("2 changed"));
  primary.dirtyCount = 0;
  EXPECT_EQ(WorktreeHintTexts::meta(primary), std::nullopt);
  NavigatorRow other = worktreeRow(QStringLiteral("wt"), QStringLiteral("wt"));
  other.dirtyCount = 2;
  EXPECT_EQ(WorktreeHintTexts::meta(other), std::nullopt);
}

// The hint's counted lines take the singular for one, in both languages.
TEST(WorktreeHintTextsTest, CountedLinesAgreeWithTheirCount) {
  const struct {
    UILanguage language;
    std::int64_t dirty;
    std::int64_t unpushed;
    QStringList expected;
  } cases[] = {
      {UILanguage::english, 1, 1, {"feature", "1 commit not pushed", "1 uncommitted change"}},
      {UILanguage::english, 2, 3, {"feature", "3 commits not pushed", "2 uncommitted changes"}},
      {UILanguage::portuguese, 1, 1, {"feature", "1 commit sem push", "1 alteração sem commit"}},
      {UILanguage::portuguese, 2, 3, {"feature", "3 commits sem push", "2 alterações sem commit"}},
  };
  for (const auto& c : cases) {
    LocalizationManager::shared().setCurrentLanguage(c.language);
    NavigatorRow row = worktreeRow(QStringLiteral("wt-1"), QStringLiteral("feature"));
    row.hasUpstream = true;
    row.unpushed = c.unpushed;
    row.unpulled = 0;
    row.dirtyCount = c.dirty;
    EXPECT_EQ(WorktreeHintTexts::hint(row), c.expected.join(QLatin1Char('\n'))) << c.expected.join(" | ").toStdString();
  }
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
}
