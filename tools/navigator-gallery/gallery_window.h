// The gallery's window: a pane of rows at depths 0 to 3 in every chrome state, its resize
// handle, toolbar buttons, the hint layer over everything and a drop target that prints what is
// dropped on it. It reports on standard output what a test needs to find and check: where the
// rows and the drop target are (global coordinates), each bubble, each drop and each change of
// the cursor stack.
#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QStringList>
#include <QUuid>
#include <map>
#include <optional>
#include <vector>

#include "navigation/navigator_drop_slot.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/navigator_reorder_drop_delegate.h"

class NavigatorPane;
class NavigatorReorderTarget;

class GalleryDropTarget : public QLabel {
 public:
  explicit GalleryDropTarget(QWidget* parent);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class GalleryWindow : public QMainWindow {
 public:
  GalleryWindow();
  // Prints the places of the rows and the drop target once the window is laid out.
  void reportLayout();

 private:
  struct GalleryRow {
    QString id;
    int depth;
    QString title;
    QUuid card;
  };
  std::vector<NavigatorPaneRow> paneRows();
  void propose(const NavigatorDropProbe& probe);
  void drop(const NavigatorDragPayload& payload);
  void watchCursors();

  std::vector<GalleryRow> rows_;
  std::map<QString, NavigatorReorderTarget*> targets_;
  class NavigatorHintLayer* layer_ = nullptr;
  NavigatorPane* pane_ = nullptr;
  GalleryDropTarget* target_ = nullptr;
  NavigatorDragState dragging_;
  std::optional<NavigatorDropSlot> slot_;
  double paneHeight_ = 420;
  QString lastCursorReport_;
  QString lastHoverReport_;
};
