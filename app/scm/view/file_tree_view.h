// The explorer's one virtualised list: the worktree section headers and the entries of their
// open folders, painted by `FileTreeRowPainter` over `ExplorerRows`, so no widget exists per row
// and scrolling a folder of any size only paints the rows on screen. A click on a header opens or
// closes the section, on a folder opens or closes the folder (both stored in the workspace); a
// file's hover buttons open its diff and its open-with menu; the context menu offers the diff,
// the open-with menus, "Worktree Copy Path" and "Worktree Reveal"; entries drag out as file URLs.
// Main thread.
#pragma once

#include <QListView>
#include <QPointer>

class ExplorerRows;
class FileTreeRowPainter;
class QMenu;
class WorkspaceStore;
struct ExplorerRow;

class FileTreeView : public QListView {
  Q_OBJECT
 public:
  FileTreeView(ExplorerRows* rows, WorkspaceStore* workspace, QWidget* parent = nullptr);

  ExplorerRows* rows() const { return rows_; }
  FileTreeRowPainter* painter() const { return painter_; }
  // The row's rectangle in the viewport (empty when it is not laid out).
  QRect rowRect(int row) const { return visualRect(model()->index(row, 0)); }
  // The context menu a row would show (the caller owns it).
  QMenu* contextMenuFor(int row, QWidget* parent);
  // What a click on the row does (a header or folder toggles; a file does nothing).
  void activateRow(int row);
  void openDiff(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void setHovered(int row);
  void keepScroll();

  ExplorerRows* rows_;
  WorkspaceStore* workspace_;
  FileTreeRowPainter* painter_;
  int scrollBeforeReset_ = 0;
  int pressedRow_ = -1;
};
