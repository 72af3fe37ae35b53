#include "fleet/view/fleet_monitor_controller.h"

#include <QEvent>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <QWidget>

#include "alerts/alert_center.h"
#include "card/view/session_float_controller.h"
#include "cockpit/card_fleet.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_prefs.h"
#include "fleet/fleet_desktop_screens.h"
#include "fleet/fleet_race_feed.h"
#include "fleet/view/fleet_monitor_view.h"
#include "kit/desktop_coordinates.h"
#include "kit/theme.h"
#include "kit/widgets/floating_panel.h"
#include "platform/x11/compositor_watch.h"

FleetMonitorController::FleetMonitorController(FleetMonitorParts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), race_(std::make_unique<FleetRaceFeed>(parts_.raceReader)) {
  race_->onChanged = [this] {
    if (!shown()) return;
    pushModel();
    relayout();
  };
  assentar_.setSingleShot(true);
  assentar_.setInterval(kSettleMs);
  connect(&assentar_, &QTimer::timeout, this, &FleetMonitorController::settle);
  if (parts_.sessionFloat) {
    QPointer<FleetMonitorController> self(this);
    parts_.sessionFloat->anchorProvider = [self]() -> std::optional<SessionFloatAnchor> {
      return self ? self->sessionFloatAnchor() : std::nullopt;
    };
  }
}

FleetMonitorController::~FleetMonitorController() {
  if (parts_.sessionFloat) parts_.sessionFloat->anchorProvider = nullptr;
  if (parts_.poll) parts_.poll->releasePoll(CockpitPoll::PollHolder::fleetMonitor);
  delete panel_.data();
}

bool FleetMonitorController::shown() const { return panel_ && view_ && panel_->isVisible(); }

QDateTime FleetMonitorController::now() const { return parts_.clock ? parts_.clock() : QDateTime::currentDateTimeUtc(); }

FleetScreens FleetMonitorController::screens() const {
  return parts_.screens ? parts_.screens() : FleetDesktopScreens::current();
}

std::optional<QRectF> FleetMonitorController::panelFrameBottomLeft() const {
  if (!panel_ || lastSetFrame_.isNull()) return std::nullopt;
  return DesktopCoordinates::toBottomLeft(QRectF(panel_->geometry()));
}

QRectF FleetMonitorController::usableArea() const {
  return FleetPanelGeometry::usableArea(screens(), panelFrameBottomLeft());
}

// ---- showing and hiding

void FleetMonitorController::apply() {
  if (!parts_.present()) return;
  if (parts_.prefs->fleetMonitorVisible()) {
    const bool first = !panel_;
    if (first) makePanel();
    parts_.poll->acquirePoll(CockpitPoll::PollHolder::fleetMonitor);
    refresh();
    FloatingPanel::orderFront(panel_);
    if (first) refresh();
    return;
  }
  parts_.layout->setFloatedSessionId(std::nullopt);
  if (parts_.sessionFloat) parts_.sessionFloat->tearDownPanel();
  if (panel_) FloatingPanel::orderOut(panel_);
  parts_.poll->releasePoll(CockpitPoll::PollHolder::fleetMonitor);
}

void FleetMonitorController::makePanel() {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("FleetMonitor"));
  panel->setWindowTitle(QStringLiteral("Fleet Monitor"));
  FloatingPanel::configure(panel);
  // Without a compositor a translucent window shows black: the panel is opaque and shaped instead.
  if (!CompositorWatch::shared().isActive()) {
    panel->setAttribute(Qt::WA_TranslucentBackground, false);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Theme::Colors::surface());
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
  }
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  view_ = new FleetMonitorView(parts_.appMark, panel);
  box->addWidget(view_);
  panel_ = panel;
  wireView();
  panel_->installEventFilter(this);
  screenWatch_ = new FleetScreenWatch([this] { reancorar(); }, this);
  posicionarInicial();
}

void FleetMonitorController::wireView() {
  view_->onPick = [this](const QUuid& id) { if (parts_.sessionFloat) parts_.sessionFloat->open(id); };
  view_->onOpenInCockpit = [this](const QUuid& id) { openInCockpit(id); };
  view_->onOpenCockpit = [this] { if (parts_.revealCockpit) parts_.revealCockpit(); };
  view_->onClearAlerts = [this] { clearAlerts(); };
  view_->onToggleRace = [this] { toggleRace(); };
  view_->onTogglePin = [this] { togglePin(); };
  view_->onTotalSize = [this](QSize size) {
    if (geometry_.takeTotalSize(QSizeF(size))) relayout();
  };
  view_->onSpineSize = [this](QSize size) {
    if (geometry_.takeSpineSize(QSizeF(size))) relayout();
  };
  view_->onDragStart = [this] { return FloatingPanel::startSystemMove(panel_); };
}

// ---- placement

void FleetMonitorController::posicionarInicial() {
  const FleetScreens all = screens();
  geometry_.placeFirst(parts_.prefs->fleetMonitorFrame(), parts_.prefs->fleetMonitorScreen(), all,
                       FleetPanelGeometry::usableArea(all, std::nullopt));
  setPanelFrame(geometry_.spineFrame);
  reavaliar();
}

void FleetMonitorController::reavaliar() {
  geometry_.reevaluate(usableArea(), parts_.prefs->fleetMonitorOrientation());
  if (view_) pushModel();
  relayout();
}

void FleetMonitorController::relayout() {
  if (shown()) relayoutIn(usableArea());
}

void FleetMonitorController::relayoutIn(const QRectF& usable) {
  setPanelFrame(geometry_.panelFrame(usable));
  shapePanel();
}

void FleetMonitorController::setPanelFrame(const QRectF& frame) {
  const QRectF qt = DesktopCoordinates::toQt(frame);
  const QRect rounded(qRound(qt.x()), qRound(qt.y()), qRound(qt.width()), qRound(qt.height()));
  if (rounded == lastSetFrame_ && panel_->geometry() == rounded) return;
  lastSetFrame_ = rounded;
  panel_->setGeometry(rounded);
}

void FleetMonitorController::shapePanel() {
  if (!panel_ || panel_->testAttribute(Qt::WA_TranslucentBackground) || panel_->size() == maskedSize_) return;
  maskedSize_ = panel_->size();
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(panel_->size())), 14, 14);
  const QRegion mask(path.toFillPolygon().toPolygon());
  if (panel_->mask() != mask) panel_->setMask(mask);
}

bool FleetMonitorController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel_ && event->type() == QEvent::Move) panelMoved(panel_->geometry());
  return QObject::eventFilter(watched, event);
}

// X11 tells of our own moves late and sometimes twice: only a notice that lands somewhere else
// than where we put the window is the user's.
void FleetMonitorController::panelMoved(const QRect& qtFrame) {
  if (!panel_ || lastSetFrame_.isNull() || qtFrame.topLeft() == lastSetFrame_.topLeft()) return;
  const QRectF moved = DesktopCoordinates::toBottomLeft(QRectF(qtFrame));
  geometry_.dragged(moved);
  const std::optional<FleetScreens::Screen> screen = screens().containing(moved);
  parts_.prefs->setFleetMonitorFrame(geometry_.spineFrame);
  parts_.prefs->setFleetMonitorScreen(screen ? std::optional<QRectF>(screen->full) : std::nullopt);
  assentar_.start();
}

void FleetMonitorController::settle() {
  assentar_.stop();
  if (!parts_.present() || !panel_) return;
  parts_.prefs->persist();
  lastSetFrame_ = panel_->geometry();
  reavaliar();
}

void FleetMonitorController::reancorar() {
  if (!panel_ || !parts_.present()) return;
  const std::optional<QRectF> rescued = geometry_.rescue(parts_.prefs->fleetMonitorScreen(), screens(), usableArea());
  if (!rescued) return;
  geometry_.spineFrame = *rescued;
  const std::optional<QRectF> frame = panelFrameBottomLeft();
  const std::optional<FleetScreens::Screen> screen = frame ? screens().containing(*frame) : std::nullopt;
  parts_.prefs->setFleetMonitorFrame(*rescued);
  parts_.prefs->setFleetMonitorScreen(screen ? std::optional<QRectF>(screen->full) : std::nullopt);
  parts_.prefs->persist();
  reavaliar();
}

// ---- the view's model and actions

FleetMonitorModel FleetMonitorController::makeModel(const QRectF& usable) {
  ++modelBuilds_;
  FleetMonitorModel model;
  model.now = now();
  model.snapshot = parts_.snapshot ? parts_.snapshot(model.now) : parts_.fleet->fleetSnapshot(model.now);
  if (parts_.alerts) {
    model.alerts = FleetMonitorModel::latestAlerts(parts_.alerts->events());
    model.totalAlertCount = int(parts_.alerts->events().size());
    model.unreadAlertCount = parts_.alerts->unreadCount();
  }
  model.orientation = parts_.prefs->fleetMonitorOrientation();
  model.direction = geometry_.direction;
  model.anchor = geometry_.anchor;
  model.maxBodyHeight = FleetPanelGeometry::maxBodyHeight(usable);
  model.floatedSessionId = parts_.layout->floatedSessionId();
  model.race = parts_.prefs->fleetMonitorRace();
  model.raceTotals = race_->totals();
  model.pinned = parts_.prefs->fleetMonitorPinned();
  return model;
}

void FleetMonitorController::pushModel() { pushModelIn(usableArea()); }

void FleetMonitorController::pushModelIn(const QRectF& usable) {
  if (!view_ || !parts_.present()) return;
  view_->setModel(makeModel(usable));
}

void FleetMonitorController::refresh() {
  if (!shown() || !parts_.present()) return;
  // One reading of the screens serves the model and the layout (the screens change between turns).
  const QRectF usable = usableArea();
  pushModelIn(usable);
  relayoutIn(usable);
  if (parts_.layout->floatedSessionId() && parts_.sessionFloat) parts_.sessionFloat->relayoutIfNeeded();
  if (parts_.prefs->fleetMonitorRace()) atualizarCorrida();
}

void FleetMonitorController::atualizarCorrida() { race_->update(parts_.fleet->tokenRaceRefs(), now()); }

std::optional<SessionFloatAnchor> FleetMonitorController::sessionFloatAnchor() const {
  if (!shown()) return std::nullopt;
  return floatAnchor(geometry_.spineFrame, geometry_.direction, geometry_.anchor, usableArea());
}

SessionFloatAnchor FleetMonitorController::floatAnchor(const QRectF& spine, OpenDirection direction, CrossAnchor anchor,
                                                      const QRectF& usable) {
  QRectF beyond = spine;
  switch (direction) {
    case OpenDirection::right: beyond.translate(spine.width(), 0); break;
    case OpenDirection::left: beyond.translate(-spine.width(), 0); break;
    case OpenDirection::up: beyond.translate(0, spine.height()); break;
    case OpenDirection::down: beyond.translate(0, -spine.height()); break;
  }
  return SessionFloatAnchor{beyond, direction, anchor, usable};
}

void FleetMonitorController::openInCockpit(const QUuid& id) {
  if (!parts_.present()) return;
  parts_.layout->setFloatedSessionId(std::nullopt);
  if (parts_.sessionFloat) parts_.sessionFloat->tearDownPanel();
  if (parts_.revealCockpit) parts_.revealCockpit();
  if (parts_.layout) parts_.layout->enterFullView(id);
}

void FleetMonitorController::clearAlerts() {
  if (parts_.acknowledgeConflicts) parts_.acknowledgeConflicts(now());
  if (parts_.alerts) parts_.alerts->clearAll();
  refresh();
}

void FleetMonitorController::toggleRace() {
  if (!parts_.present()) return;
  parts_.prefs->setFleetMonitorRace(!parts_.prefs->fleetMonitorRace());
  parts_.prefs->persist();
  refresh();
}

void FleetMonitorController::togglePin() {
  if (!parts_.present()) return;
  parts_.prefs->setFleetMonitorPinned(!parts_.prefs->fleetMonitorPinned());
  parts_.prefs->persist();
  refresh();
}
