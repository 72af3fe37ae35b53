// The cockpit window's workbench page: the workspace navigator, the cards of the selected worktree
// and the right panel side by side, hairlines between them, under one hover-hint layer. It owns
// the worktree store the columns read (for as long as the window lives), stores the two side
// widths and whether the right panel is open ("workbench.*" settings), pins the active
// workspace's pinned roots, refreshes the worktrees on every show (unforced) and when the
// workspace gains or loses a project (forced), and hands every completed listing's repository
// roots to the workspace store so a plain-folder project becomes a repository project.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "navigation/model/workbench_column_fit.h"
#include "navigation/navigator_cockpit_parts.h"

class CockpitPoll;
class NavigatorHintLayer;
class QTimer;
class RightPanelShell;
class UsageStore;
class WorkspaceNavigatorView;
class WorktreeRowWatch;
class WorktreeStore;

struct UserStores;

class WorkbenchShellView : public QWidget {
  Q_OBJECT
 public:
  struct Keys {
    static inline const QString navigatorWidth = QStringLiteral("workbench.navigatorWidth");
    static inline const QString rightPanelOpen = QStringLiteral("workbench.rightPanelOpen");
    static inline const QString rightPanelWidth = QStringLiteral("workbench.rightPanelWidth");
  };
  static constexpr double defaultNavigatorWidth = 260;
  static constexpr double defaultRightPanelWidth = 300;
  // The right panel's content, made once with the shell's worktree store.
  using RightContent = std::function<QWidget*(WorktreeStore* worktrees, QWidget* parent)>;

  // The centre column, made once with the shell's worktree store.
  using Centre = std::function<QWidget*(WorktreeStore* worktrees, QWidget* parent)>;

  // Takes ownership of `centre`.
  WorkbenchShellView(const NavigatorCockpitParts& cockpit, UsageStore* usage, QWidget* centre,
                     const RightContent& rightContent, QWidget* parent = nullptr);
  WorkbenchShellView(const NavigatorCockpitParts& cockpit, UsageStore* usage, const Centre& centre,
                     const RightContent& rightContent, QWidget* parent = nullptr);
  ~WorkbenchShellView() override;

  // A stored width: anything but a finite number above 0 reads as the default.
  static double storedWidth(const QString& key, double defaultValue);
  // The active workspace's selected worktree, none without one.
  std::optional<QString> selectedWorktreePath() const;

  double navigatorWidth() const;
  double rightPanelWidth() const;
  bool rightPanelOpen() const;
  void setRightPanelOpen(bool open);

  // Called with the selected worktree whenever the active workspace's selection may have changed.
  std::function<void(const std::optional<QString>&)> onWorktreePath;

  WorktreeStore* worktrees() const { return worktrees_; }
  WorktreeRowWatch* rowWatch() const { return rowWatch_; }
  WorkspaceNavigatorView* navigator() const { return navigator_; }
  QWidget* centre() const { return centre_; }
  RightPanelShell* rightPanel() const { return rightPanel_; }
  NavigatorHintLayer* hintLayer() const { return hintLayer_; }
  // Forced refreshes the shell asked for since it was made (the toolbar's are not counted).
  int forcedRefreshes() const { return forcedRefreshes_; }
  int reconciles() const { return reconciles_; }
  // The side columns' widths as shown now (0: not shown).
  WorkbenchColumnFit columnFit() const { return fit_; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void layoutColumns();
  void dragEnded();
  bool dragging() const;
  // The "workbench_columns" event: the shown widths and where the edge, the right panel's
  // button and the all-cards button are on the screen, for scripts and support; on show, after a
  // drag and on a collapse.
  void logColumns() const;
  QString buttonCentre(const QString& icon) const;
  // A width set by a drag is kept here and written once the drag ends (or a moment after its
  // last step): each write flushes the settings file to disk, far too slow for every step.
  void keepWidth(std::optional<double>& pending, double width);
  void storeWidths();
  void syncPinnedRepos();
  void workspaceChanged();
  void progressChanged();

  const UserStores& stores_;
  QPointer<CockpitPoll> poll_;
  WorktreeStore* worktrees_;
  WorktreeRowWatch* rowWatch_;
  WorkspaceNavigatorView* navigator_;
  QWidget* centre_;
  RightPanelShell* rightPanel_;
  QWidget* navigatorDivider_;
  QWidget* rightDivider_;
  NavigatorHintLayer* hintLayer_;
  WorkbenchColumnFit fit_;
  std::optional<double> pendingNavigatorWidth_;
  std::optional<double> pendingRightPanelWidth_;
  QTimer* storeTimer_;
  // While a column is dragged the centre is re-laid out (its terminals re-wrapped) at most once
  // per interval of this timer; between, it keeps its size and only moves.
  QTimer* centreThrottle_;
  std::optional<qsizetype> projectCount_;
  std::optional<QDateTime> checkedAt_;
  int forcedRefreshes_ = 0;
  int reconciles_ = 0;
};
