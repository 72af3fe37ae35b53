// The workbench's project page: the mascot, a title row with the add-project button, and one tile
// per project of the workspace telling how many of its worktrees have tiles. Without a project it
// says where else a session starts: two starts of its own (an agent session and a terminal in a
// folder the user picks, as on the All Cards page) and a line naming the All Cards button. A click
// on a tile, the add button or a start is handed to the host through the callbacks; the picker
// decides nothing.
// Tiles are kept by project id across updates: an update that changes a tile's count or name
// touches that tile's labels only, and an unchanged project touches no widget. The mascot plays
// only while the page is on screen. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "worktrees/app_workspace.h"
#include "worktrees/repo_group.h"
#include "worktrees/workspace_project.h"

class QAbstractButton;
class QLabel;
class QPainter;
class QPushButton;
class QVBoxLayout;
class SpriteAnimationView;

class NavigatorProjectPickerView : public QWidget {
  Q_OBJECT
 public:
  explicit NavigatorProjectPickerView(QWidget* parent = nullptr);

  std::function<void(const WorkspaceProject&)> onSelect;
  std::function<void()> onAddProject;
  std::function<void()> onNewSession;
  std::function<void()> onNewShell;

  // Shows the workspace's projects in its order, each counted over `repos`.
  void update(const AppWorkspace& workspace, const QList<RepoGroup>& repos);

  // A tile's rounded ground and outline (accent when selected), shared with the worktree tiles.
  static void paintTileFrame(QPainter& painter, const QRectF& rect, bool selected);

  QAbstractButton* tile(const QString& projectId) const;
  // The tile's three lines: name, folder and count.
  QList<QLabel*> tileLines(const QString& projectId) const;
  bool tileSelected(const QString& projectId) const;
  QStringList tileOrder() const { return order_; }
  QPushButton* addButton() const { return add_; }
  QLabel* emptyText() const { return empty_; }
  // The block shown while there is no project: its line and its two starts.
  QWidget* startBlock() const { return starts_; }
  QPushButton* newSessionButton() const { return newSession_; }
  QPushButton* newShellButton() const { return newShell_; }
  SpriteAnimationView* mascot() const { return mascot_; }
  // Tile widgets made since the picker was created.
  int tilesMade() const { return tilesMade_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class Tile;
  Tile* tileFor(const WorkspaceProject& project);
  QWidget* buildStarts(QWidget* parent);

  SpriteAnimationView* mascot_;
  QPushButton* add_;
  QLabel* empty_;
  QWidget* starts_ = nullptr;
  QPushButton* newSession_ = nullptr;
  QPushButton* newShell_ = nullptr;
  QVBoxLayout* list_;
  QHash<QString, Tile*> tiles_;
  QStringList order_;
  int tilesMade_ = 0;
};
