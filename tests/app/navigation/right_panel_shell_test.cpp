// The right column's activity bar over the real workspace store: which route is lit, what the
// toggle and the route buttons call and store, and the content frame at any width.
#include "navigation/view/workbench/right_panel_shell.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "support/test_env.h"
#include "worktrees/workspace_store.h"

namespace {

class RightPanel : public ::testing::Test {
 protected:
  void make(std::optional<QString> storedRoute, bool withWorkspace = true) {
    if (withWorkspace) {
      AppWorkspace workspace;
      workspace.id = QStringLiteral("W");
      workspace.rightPanelRoute = storedRoute;
      workspaces.setWorkspaces({workspace});
      workspaces.setActiveId(workspace.id);
    }
    shell = std::make_unique<RightPanelShell>(new QWidget, [this] { return width; }, [this](double w) { width = w; });
    shell->setWorkspace(&workspaces);
    shell->onCollapse = [this] {
      calls.append(QStringLiteral("collapse"));
      shell->setCollapsed(true);
    };
    shell->onExpand = [this] {
      calls.append(QStringLiteral("expand"));
      shell->setCollapsed(false);
    };
    shell->resize(int(width), 400);
    shell->show();
  }

  WorkspaceStore workspaces{testenv::home() + QStringLiteral("/right-panel-workspaces.json")};
  std::unique_ptr<RightPanelShell> shell;
  double width = 300;
  QStringList calls;
};

}  // namespace

TEST_F(RightPanel, TheStoredRouteLightsItsButtonAndAnythingElseIsTheExplorer) {
  struct Case {
    const char* name;
    std::optional<QString> stored;
    bool workspace;
    RightPanelRoute shown;
  };
  const Case cases[] = {
      {"sourceControl", QStringLiteral("sourceControl"), true, RightPanelRoute::sourceControl},
      {"SourceControl", QStringLiteral("SourceControl"), true, RightPanelRoute::explorer},
      {"empty", QString(), true, RightPanelRoute::explorer},
      {"missing", std::nullopt, true, RightPanelRoute::explorer},
      {"no workspace at all", std::nullopt, false, RightPanelRoute::explorer},
  };
  for (const Case& c : cases) {
    if (!c.workspace) workspaces.setWorkspaces({});
    make(c.stored, c.workspace);
    EXPECT_EQ(shell->route(), c.shown) << c.name;
  }
}

TEST_F(RightPanel, RouteButtonsStoreTheirRouteAndOpenACollapsedColumn) {
  make(std::nullopt);
  shell->setCollapsed(true);
  EXPECT_EQ(shell->collapseButton()->toolTip(), QStringLiteral("Open the panel"));
  shell->routeButton(RightPanelRoute::sourceControl)->click();
  EXPECT_EQ(workspaces.active()->rightPanelRoute, QStringLiteral("sourceControl"));
  EXPECT_EQ(calls, QStringList{QStringLiteral("expand")});
  EXPECT_FALSE(shell->collapsed());

  calls.clear();
  shell->setCollapsed(true);
  shell->collapseButton()->click();
  EXPECT_EQ(calls, QStringList{QStringLiteral("expand")}) << "the toggle only expands";
  EXPECT_EQ(workspaces.active()->rightPanelRoute, QStringLiteral("sourceControl"));

  calls.clear();
  EXPECT_EQ(shell->collapseButton()->toolTip(), QStringLiteral("Collapse the panel"));
  shell->collapseButton()->click();
  EXPECT_EQ(calls, QStringList{QStringLiteral("collapse")});
  EXPECT_EQ(shell->wantedWidth(), RightPanelShell::railWidth);
  EXPECT_FALSE(shell->content()->isVisible());
  EXPECT_TRUE(shell->activityBar()->isVisible());

  shell->routeButton(RightPanelRoute::explorer)->click();
  EXPECT_EQ(workspaces.active()->rightPanelRoute, QStringLiteral("explorer"));
}

TEST_F(RightPanel, TheContentTakesTheWidthLessTheBarAndNeverBelowZero) {
  struct Case {
    double width;
    int content;
  };
  for (const Case& c : {Case{300, 263}, Case{37, 0}, Case{30, 0}, Case{0, 0}})
    EXPECT_EQ(RightPanelShell::contentWidth(c.width), c.content) << c.width;
  make(std::nullopt);
  shell->resize(300, 400);
  EXPECT_EQ(shell->content()->geometry(), QRect(37, 0, 263, 400));
  EXPECT_EQ(shell->activityBar()->width(), 36);
}

TEST_F(RightPanel, TellsWhenItComesOnScreenAndGoesOff) {
  QList<bool> told;
  QWidget window;
  auto* panel = new RightPanelShell(new QWidget, [] { return 300.0; }, [](double) {}, &window);
  panel->onScreenChanged = [&told](bool on) { told.append(on); };
  window.show();
  window.hide();
  window.show();
  panel->setCollapsed(true);
  EXPECT_EQ(told, (QList<bool>{true, false, true})) << "collapsing keeps it on screen";
}
