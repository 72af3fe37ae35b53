// The fleet monitor's one widget tree: the card (spine, and the body beside it while open or
// pinned) drawn on the elevated colour with a hairline edge, sitting in the panel's corner at which
// the spine is docked. It takes each refresh's model through setModel() (an equal model touches no
// widget), keeps the open state across refreshes (hover opens after 0.4 s, leaving closes after
// 0.8 s, the alert lamp opens at once), hands every action to its callbacks, and reports the
// card's and the spine's sizes when they change. Main thread only.
#pragma once

#include <QImage>
#include <QSize>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <functional>

#include "fleet/fleet_hover.h"
#include "fleet/fleet_monitor_model.h"

class FleetBodyView;
class FleetSpineView;
class QBoxLayout;

class FleetMonitorView : public QWidget {
  Q_OBJECT
 public:
  explicit FleetMonitorView(const QImage& appMark, QWidget* parent = nullptr);

  void setModel(const FleetMonitorModel& model);
  const FleetMonitorModel& model() const { return model_; }

  std::function<void(const QUuid&)> onPick;
  std::function<void(const QUuid&)> onOpenInCockpit;
  std::function<void()> onOpenCockpit;
  std::function<void()> onClearAlerts;
  std::function<void()> onToggleRace;
  std::function<void()> onTogglePin;
  std::function<void(QSize)> onTotalSize;
  std::function<void(QSize)> onSpineSize;
  // A press on the spine dragged past 4 points: true when the window manager took the move; else
  // the view moves the panel with the pointer itself.
  std::function<bool()> onDragStart;
  // The keys held at a click (default: asked of the window system then) and the hover's clock in
  // seconds (default: a steady clock); tests replace both.
  std::function<Qt::KeyboardModifiers()> modifiers;
  std::function<double()> clock;

  // The hover's pending opening or closing, when due on the clock (the view's timer calls it).
  void advanceHover();
  const FleetHover& hover() const { return hover_; }
  bool bodyShown() const;
  FleetSpineView* spine() const { return spine_; }
  FleetBodyView* body() const { return body_; }
  QWidget* card() const { return card_; }
  // A row's or lamp's click: the card in the cockpit with Ctrl held, else floated.
  void clickCard(const QUuid& cardId);
  void clickLamp(FleetState state);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyBody();
  void arrange();
  void placeCard();
  void reportSizes();
  void scheduleHover();
  double now() const;
  bool spineMouse(QEvent* event);
  FleetBodyView* makeBody();

  FleetSpineView* spine_ = nullptr;
  FleetBodyView* body_ = nullptr;  // made the first time the body shows
  QWidget* card_ = nullptr;
  QBoxLayout* box_ = nullptr;
  FleetMonitorModel model_;
  bool hasModel_ = false;
  FleetHover hover_;
  QTimer hoverTimer_;
  QSize reportedTotal_;
  QSize reportedSpine_;
  std::optional<QPointF> pressAt_;  // global, of a press on the spine
  QPoint panelAtPress_;
  bool dragging_ = false;
  bool manualDrag_ = false;
};
