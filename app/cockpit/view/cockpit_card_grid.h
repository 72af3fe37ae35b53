// The scrolling grid of cockpit cards: our own layout over the two-pass plan, every card placed
// (off-view cards do not paint, their terminals keep up), drag and drop between cards, the
// auto-scroll bands at the edges during a drag, the scroll to a card the store reveals and the
// column count reported back to the store.
#pragma once

#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <optional>

#include "cockpit/view/cockpit_grid_geometry.h"

class CockpitAutoScrollBand;
class CockpitCardPool;
class CockpitCardView;
class CockpitSession;
class CockpitStore;

class CockpitCardGrid : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int kDragResetMs = 6000;
  static constexpr int kRevealMs = 180;

  CockpitCardGrid(CockpitStore* store, CockpitCardPool* pool, QWidget* parent = nullptr);

  // The cards shown, in order; each one's widget moves here.
  void setSessions(const QList<CockpitSession*>& sessions);
  const QList<CockpitSession*>& sessions() const { return sessions_; }
  const CockpitGridGeometry::Layout& geometry() const { return geometry_; }
  CockpitCardView* cardAt(const QPoint& contentPoint) const;
  // A card's plan rectangle: its geometry without the margin it paints its glow in.
  static QRect planRect(const CockpitCardView* card);
  QWidget* content() const { return content_; }

  // Drag state.
  const std::optional<QUuid>& dragging() const { return dragging_; }
  const std::optional<QUuid>& dropTarget() const { return dropTarget_; }
  std::optional<CockpitGridGeometry::Edge> autoScrollEdge() const { return autoScrollEdge_; }
  bool bandShown(CockpitGridGeometry::Edge edge) const;
  CockpitGridGeometry::ScrollSpan scrollSpan() const;
  void beginDrag(const QUuid& id);
  void endDrag();
  void startAutoScroll(CockpitGridGeometry::Edge edge);
  void stopAutoScroll();

  // Lays the cards out again for the current size, layout and density.
  void relayout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleDragReset();
  void clearDrag();
  void refreshDragStates();
  void refreshBands();
  void autoScrollStep();
  void reveal();
  void dragMoved(const QPoint& contentPoint);
  bool dropped(const QString& text, const QPoint& contentPoint);

  QPointer<CockpitStore> store_;
  CockpitCardPool* pool_;
  QWidget* content_;
  CockpitAutoScrollBand* topBand_;
  CockpitAutoScrollBand* bottomBand_;
  QList<CockpitSession*> sessions_;
  CockpitGridGeometry::Layout geometry_;
  std::optional<QUuid> dragging_;
  std::optional<QUuid> dropTarget_;
  std::optional<CockpitGridGeometry::Edge> autoScrollEdge_;
  double autoScrollY_ = 0;
  QTimer dragReset_;
  QTimer autoScroll_;
};
