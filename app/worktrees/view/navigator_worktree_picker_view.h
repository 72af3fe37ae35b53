// The workbench's worktree page for one project: a header with the project's name and folder, a
// title row with the new-worktree button (not for a plain folder), and the tiles of the project's
// worktrees that still need attention, two to a row. A tile's head picks the worktree, its session
// lines pick a card, its menu asks for the worktree's removal (with or without its branch); all
// of it goes to the host through callbacks. Tiles are kept by worktree folder across updates: a
// tile whose status changed refreshes its status line alone, an unchanged one touches no widget.
// Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

#include "navigation/model/navigator_worktree_node.h"
#include "navigation/model/workbench_tiles.h"
#include "worktrees/repo_group.h"
#include "worktrees/workspace_project.h"

class CockpitSession;
class QAbstractButton;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;

class NavigatorWorktreePickerView : public QWidget {
  Q_OBJECT
 public:
  using SessionPath = std::function<QString(const CockpitSession&)>;

  explicit NavigatorWorktreePickerView(QWidget* parent = nullptr);
  ~NavigatorWorktreePickerView() override;

  std::function<void(const NavigatorWorktreeNode&)> onSelectWorktree;
  std::function<void(const QUuid& card)> onSelectSession;
  std::function<void()> onNewWorktree;
  std::function<void(const RepoGroup::Row&, bool withBranch)> onRemoveWorktree;

  // Shows the project's tiles; `sessions` are all cards in the host's order, `sessionPath` the
  // folder each works in, `selectedPath` the worktree to outline (none: no tile is).
  void update(const WorkspaceProject& project, const QList<RepoGroup>& repos, const QList<CockpitSession*>& sessions,
              const SessionPath& sessionPath, const std::optional<QString>& selectedPath);

  // The folders of the tiles, row by row.
  QList<QStringList> tileRows() const;
  QWidget* tile(const QString& path) const;
  QAbstractButton* tileHead(const QString& path) const;
  // The texts of the tile's status line, in order; none when it has none.
  std::optional<QList<WorkbenchTiles::StatusItem>> statusLine(const QString& path) const;
  QList<QAbstractButton*> sessionLines(const QString& path) const;
  QToolButton* removalMenu(const QString& path) const;
  bool tileSelected(const QString& path) const;
  QPushButton* newWorktreeButton() const { return newWorktree_; }
  QLabel* projectName() const { return name_; }
  QLabel* projectFolder() const { return folder_; }
  // Tile widgets made, and status lines drawn, since the picker was created.
  int tilesMade() const { return tilesMade_; }
  int statusLinesDrawn() const { return statusLinesDrawn_; }

 private:
  class Tile;
  Tile* tileFor(const NavigatorWorktreeNode& node);
  void placeTiles(const QList<QList<NavigatorWorktreeNode>>& rows);

  QLabel* name_;
  QLabel* folder_;
  QPushButton* newWorktree_;
  QGridLayout* grid_;
  QHash<QString, Tile*> tiles_;
  QList<QStringList> rows_;
  WorkspaceProject project_;
  QList<RepoGroup> repos_;
  int tilesMade_ = 0;
  int statusLinesDrawn_ = 0;
};
