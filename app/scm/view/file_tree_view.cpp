#include "scm/view/file_tree_view.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/menus/open_file_in_menu.h"
#include "kit/widgets/menus/open_in_menu.h"
#include "scm/explorer_rows.h"
#include "scm/view/file_tree_actions.h"
#include "scm/view/file_tree_row_painter.h"
#include "worktrees/workspace_store.h"

FileTreeView::FileTreeView(ExplorerRows* rows, WorkspaceStore* workspace, QWidget* parent)
    : QListView(parent), rows_(rows), workspace_(workspace), painter_(new FileTreeRowPainter(rows, this)) {
  setObjectName(QStringLiteral("fileTreeView"));
  setModel(rows_);
  setItemDelegate(painter_);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(false);
  setMouseTracking(true);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
  viewport()->setAutoFillBackground(false);
  // A rebuild resets the model: keep the reader where they were.
  connect(rows_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { scrollBeforeReset_ = verticalScrollBar()->value(); });
  connect(rows_, &QAbstractItemModel::modelReset, this, &FileTreeView::keepScroll);
}

void FileTreeView::keepScroll() {
  doItemsLayout();
  verticalScrollBar()->setValue(scrollBeforeReset_);
}

void FileTreeView::activateRow(int row) {
  if (row < 0 || row >= rows_->rowCount()) return;
  const ExplorerRow& r = rows_->row(row);
  if (r.kind == ExplorerRow::Kind::section) {
    workspace_->toggleWorktreeExpanded(rows_->activeProjectId(), r.node.path);
    return;
  }
  if (r.entry.isDirectory) workspace_->toggleDirectoryExpanded(r.entry.path);
}

void FileTreeView::openDiff(int row) {
  if (row < 0 || row >= rows_->rowCount()) return;
  const ExplorerRow& r = rows_->row(row);
  FileTreeActions::openDiff(this, rows_->status(r), r.worktreeRoot);
}

void FileTreeView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  pressedRow_ = index.isValid() ? index.row() : -1;
  QListView::mousePressEvent(event);
}

// The list selects nothing, so the drag carries the pressed entry.
void FileTreeView::startDrag(Qt::DropActions) {
  if (pressedRow_ < 0 || pressedRow_ >= rows_->rowCount()) return;
  QMimeData* mime = rows_->mimeData({rows_->index(pressedRow_)});
  if (!mime) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction);
}

void FileTreeView::mouseReleaseEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  QListView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton || !index.isValid()) return;
  const int row = index.row();
  const ExplorerRow r = rows_->row(row);
  const QRect rect = visualRect(index);
  if (r.kind == ExplorerRow::Kind::entry && !r.entry.isDirectory) {
    if (rows_->canViewDiff(r) && FileTreeRowPainter::diffButtonRect(rect).contains(event->pos())) {
      openDiff(row);
    } else if (FileTreeRowPainter::openWithButtonRect(rect).contains(event->pos())) {
      auto* menu = new OpenFileInMenu(r.entry.path, this);
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(viewport()->mapToGlobal(FileTreeRowPainter::openWithButtonRect(rect).bottomLeft()));
    }
    return;
  }
  activateRow(row);
}

void FileTreeView::mouseMoveEvent(QMouseEvent* event) {
  QListView::mouseMoveEvent(event);
  const QModelIndex index = indexAt(event->pos());
  setHovered(index.isValid() ? index.row() : -1);
  const bool onButton = index.isValid() && rows_->row(index.row()).kind == ExplorerRow::Kind::section;
  viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void FileTreeView::leaveEvent(QEvent* event) {
  QListView::leaveEvent(event);
  setHovered(-1);
}

void FileTreeView::setHovered(int row) {
  const int before = painter_->hoveredRow();
  if (before == row) return;
  painter_->setHoveredRow(row);
  if (before >= 0 && before < rows_->rowCount()) viewport()->update(rowRect(before));
  if (row >= 0) viewport()->update(rowRect(row));
}

QMenu* FileTreeView::contextMenuFor(int row, QWidget* parent) {
  if (row < 0 || row >= rows_->rowCount()) return nullptr;
  const ExplorerRow r = rows_->row(row);
  if (r.kind != ExplorerRow::Kind::entry) return nullptr;
  auto* menu = new QMenu(parent);
  const QString path = r.entry.path;
  if (!r.entry.isDirectory) {
    if (rows_->canViewDiff(r))
      connect(menu->addAction(localized(QStringLiteral("Source Control View Diff"))), &QAction::triggered, this,
              [this, row] { openDiff(row); });
    menu->addMenu(new OpenFileInMenu(path, menu));
  }
  connect(menu->addAction(localized(QStringLiteral("Worktree Copy Path"))), &QAction::triggered, this,
          [path] { FileTreeActions::copyPath(path); });
  connect(menu->addAction(localized(QStringLiteral("Worktree Reveal"))), &QAction::triggered, this,
          [path] { FileTreeActions::reveal(path); });
  if (r.entry.isDirectory) menu->addMenu(new OpenInMenu(path, menu));
  return menu;
}

void FileTreeView::contextMenuEvent(QContextMenuEvent* event) {
  const QModelIndex index = indexAt(event->pos());
  if (!index.isValid()) return;
  QMenu* menu = contextMenuFor(index.row(), this);
  if (!menu) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
