// The integration verdict of a worktree-store row, a project's summary of its nodes and the
// summary's text, and the equality the navigator's values redraw by.
#include <gtest/gtest.h>

#include "navigation/model/navigator_row.h"
#include "navigation/model/navigator_worktree_node.h"
#include "navigation/model/session_rename_target.h"
#include "kit/localization_manager.h"
#include "navigation/model/worktree_integration_resolver.h"

namespace {

using State = WorktreeIntegrationState;

RepoGroup::Row row(bool isMain, bool prunable, std::optional<GitStatus> status, bool statusFailed,
                   std::optional<bool> merged) {
  RepoGroup::Row r;
  r.tree.path = QStringLiteral("/r/wt");
  r.tree.isMain = isMain;
  if (prunable) r.tree.prunable = QString();
  r.status = status;
  r.statusFailed = statusFailed;
  r.mergedIntoBase = merged;
  return r;
}

GitStatus status(int dirty, int ahead) {
  GitStatus s;
  s.dirty = dirty;
  s.ahead = ahead;
  return s;
}

NavigatorWorktreeNode node(State state, bool primary = false) {
  NavigatorWorktreeNode n;
  n.integration = state;
  n.isPrimary = primary;
  return n;
}

}  // namespace

TEST(WorktreeIntegration, TheFirstRuleThatAppliesDecides) {
  struct Case {
    const char* what;
    RepoGroup::Row row;
    bool hasSession;
    State expected;
  };
  const Case cases[] = {
      {"main, even when prunable", row(true, true, status(3, 2), false, true), false, State::primary()},
      {"prunable", row(false, true, std::nullopt, false, std::nullopt), false, State::orphan()},
      {"no status yet, merged", row(false, false, std::nullopt, false, true), false, State::measuring()},
      {"failed status, merged, no card", row(false, false, std::nullopt, true, true), false, State::integratedClean()},
      {"failed status, merge unknown", row(false, false, std::nullopt, true, std::nullopt), false, State::notIntegrated(0)},
      {"not merged, dirty: only ahead", row(false, false, status(5, 2), false, false), false, State::notIntegrated(2)},
      {"merge unknown, measured", row(false, false, status(0, 4), false, std::nullopt), false, State::notIntegrated(4)},
      {"merged, a card in it", row(false, false, status(0, 0), false, true), true, State::integratedPending(0, 0, true)},
      {"merged, dirty", row(false, false, status(2, 0), false, true), false, State::integratedPending(0, 2, false)},
      {"merged, ahead", row(false, false, status(0, 1), false, true), false, State::integratedPending(1, 0, false)},
      {"merged and clean", row(false, false, status(0, 0), false, true), false, State::integratedClean()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WorktreeIntegrationResolver::resolve(c.row, c.hasSession), c.expected);
  }
}

TEST(WorktreeIntegration, TheSummaryCountsNonPrimaryNodesAndSaysSoInOneText) {
  using WorktreeIntegrationResolver::projectSummary;
  using WorktreeIntegrationResolver::summaryLabel;
  using Pair = std::pair<std::int64_t, std::int64_t>;
  EXPECT_EQ(projectSummary({}), (Pair{0, 0}));
  EXPECT_EQ(projectSummary({node(State::primary(), true)}), (Pair{0, 0}));
  // A primary node is skipped whatever its state; orphans count as pending, measuring nowhere.
  EXPECT_EQ(projectSummary({node(State::integratedClean(), true), node(State::notIntegrated(1)),
                            node(State::integratedPending(0, 1, false)), node(State::orphan()), node(State::measuring()),
                            node(State::integratedClean())}),
            (Pair{3, 1}));

  struct Case {
    std::int64_t pending, integrated;
    std::optional<QString> label;
  };
  const Case cases[] = {
      {0, 0, std::nullopt},
      {-1, 0, std::nullopt},
      {2, 1, QStringLiteral("2 pending \u00B7 1 merged")},
      {0, 3, QStringLiteral("3 merged")},
      {1, 0, QStringLiteral("1 pending")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pending << "/" << c.integrated);
    EXPECT_EQ(summaryLabel(c.pending, c.integrated), c.label);
  }
}

TEST(NavigatorValues, EqualityIsMemberWise) {
  NavigatorRow a;
  a.id = QStringLiteral("wt:P:/r/wt");
  a.kind = NavigatorRowKind::worktree;
  a.integration = State::integratedPending(1, 0, false);
  NavigatorRow b = a;
  EXPECT_EQ(a, b);
  b.isSelected = true;
  EXPECT_NE(a, b) << "a change of selection redraws the row";
  b = a;
  b.integration = State::integratedPending(1, 0, true);
  EXPECT_NE(a, b) << "payloads of the verdict count";
  b = a;
  b.dirtyCount = 0;
  EXPECT_NE(a, b) << "an absent count is not a zero";

  const QUuid card = QUuid::createUuid();
  const QString spelled = card.toString(QUuid::WithoutBraces).toUpper();
  EXPECT_NE(SessionRenameTarget::conversation(spelled), SessionRenameTarget::shell(card));
  EXPECT_EQ(SessionRenameTarget::shell(card), SessionRenameTarget::shell(card));
  EXPECT_NE(SessionRenameTarget::conversation(QStringLiteral("a")), SessionRenameTarget::conversation(QStringLiteral("b")));
}

TEST(NavigatorTexts, EveryKeyIsInBothTablesAndTheCountsTakeOneInteger) {
  const QStringList keys{"Navigator Integration Pending Count", "Navigator Integration Clean Count",
                         "Navigator Filter Section",           "Navigator Filter Show Deferred",
                         "Navigator Filter Show Shells",       "Navigator Filter Show Exited",
                         "Navigator Filter Show Archived",     "Navigator Filter Menu Title",
                         "Navigator Filter Menu Help"};
  LocalizationManager& texts = LocalizationManager::shared();
  const UILanguage before = texts.currentLanguage();
  for (const UILanguage language : UILanguages::allCases) {
    texts.setCurrentLanguage(language);
    for (const QString& key : keys) {
      SCOPED_TRACE(key.toStdString());
      const QString text = texts.localizedString(key, key);
      EXPECT_NE(text, key) << "missing in a table";
      if (key.endsWith(QLatin1String("Count"))) {
        EXPECT_EQ(text.count(QLatin1String("%d")), 1);
        EXPECT_EQ(text.count(u'%'), 1);
      }
    }
  }
  texts.setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(WorktreeIntegrationResolver::summaryLabel(2, 1), QStringLiteral("Pendentes: 2 \u00B7 Integradas: 1"));
  texts.setCurrentLanguage(before);
}
