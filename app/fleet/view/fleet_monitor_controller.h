// The fleet monitor: a frameless floating panel against a screen edge, on every desktop, that
// never takes the focus, hosting the one FleetMonitorView. It places the spine (from the stored
// frame, or against the left edge of the primary screen's usable area), sizes the panel to what
// the view reports, takes the user's drags (kept in memory, written to cockpit.json once 0.25 s
// after the last move, together with the re-evaluation of the open direction), brings the spine
// back when its screen goes, holds the cockpit's "monitor" poll while shown, fetches the race's
// totals, gives the session float its anchor and turns the view's actions into the app's.
// While hidden it costs nothing per tick: refresh() returns at once. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <memory>
#include <optional>

#include "card/session_float_anchor.h"
#include "fleet/fleet_monitor_model.h"
#include "fleet/fleet_panel_geometry.h"
#include "fleet/view/fleet_monitor_parts.h"

class FleetMonitorView;
class FleetRaceFeed;
class FleetScreenWatch;
class QWidget;

class FleetMonitorController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSettleMs = 250;

  explicit FleetMonitorController(FleetMonitorParts parts, QObject* parent = nullptr);
  ~FleetMonitorController() override;

  // Shows or hides the panel as the visibility setting says now.
  void apply();
  // Rebuilds the view's model, lays the panel out, re-anchors the float and asks for race totals;
  // nothing while hidden.
  void refresh();
  // The float's anchor: none while hidden. The float docks against its anchor's frame the way the
  // body docks against the spine, starting at the spine's near edge; so that it sits beside the
  // spine rather than over it, the frame handed over is the spine moved one spine length toward
  // the side the body opens to.
  std::optional<SessionFloatAnchor> sessionFloatAnchor() const;
  static SessionFloatAnchor floatAnchor(const QRectF& spine, OpenDirection direction, CrossAnchor anchor,
                                        const QRectF& usable);

  bool shown() const;
  QWidget* panel() const { return panel_; }
  FleetMonitorView* view() const { return view_; }
  const FleetPanelGeometry& geometry() const { return geometry_; }
  FleetRaceFeed* race() const { return race_.get(); }
  int modelBuilds() const { return modelBuilds_; }
  // The move notices of the panel's window, in Qt's numbers (the panel's event filter calls it).
  void panelMoved(const QRect& qtFrame);
  // The screens changed (coalesced to one call per event-loop turn).
  void reancorar();
  // The settle after a drag, at once (tests; the timer calls it 0.25 s after the last move).
  void settle();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void makePanel();
  void wireView();
  void posicionarInicial();
  void reavaliar();
  void relayout();
  void relayoutIn(const QRectF& usable);
  void setPanelFrame(const QRectF& frame);
  void shapePanel();
  FleetMonitorModel makeModel(const QRectF& usable);
  void pushModel();
  void pushModelIn(const QRectF& usable);
  void atualizarCorrida();
  void openInCockpit(const QUuid& id);
  void clearAlerts();
  void toggleRace();
  void togglePin();
  FleetScreens screens() const;
  QRectF usableArea() const;
  std::optional<QRectF> panelFrameBottomLeft() const;
  QDateTime now() const;

  FleetMonitorParts parts_;
  std::unique_ptr<FleetRaceFeed> race_;
  QPointer<QWidget> panel_;
  FleetMonitorView* view_ = nullptr;
  FleetScreenWatch* screenWatch_ = nullptr;
  FleetPanelGeometry geometry_;
  QTimer assentar_;
  // The last geometry given to the window: a move notice that lands there is ours.
  QRect lastSetFrame_;
  int modelBuilds_ = 0;
  QSize maskedSize_;  // the size the panel's rounded mask was cut for
};
