#include "screen/view/frame_select_controller.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include "gestures/clock_seconds.h"
#include "kit/widgets/panel_slide_in.h"
#include "kit/toaster.h"
#include "kit/widgets/keyable_panel.h"
#include "screen/view/crop_options_view.h"
#include "screen/view/frame_decoration_view.h"
#include "platform/x11/compositor_watch.h"
#include "kit/widgets/floating_panel.h"
#include "kit/text/anchor_text.h"
#include "kit/app_screen.h"
#include "kit/desktop_coordinates.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"

namespace {

const QString kOptionsAnchorKey = QStringLiteral("frameSelect.optionsAnchor.v1");

}  // namespace

FrameSelectController::FrameSelectController(QObject* parent) : QObject(parent) {
  now = [clock = systemMonotonicClock()] { return clockSeconds(*clock); };
  connect(&CompositorWatch::shared(), &CompositorWatch::activeChanged, this, &FrameSelectController::applyMask);
  connect(&model_, &FrameSelectModel::changed, this, &FrameSelectController::applyMask);
}

FrameSelectController::~FrameSelectController() {
  removeEscMonitors();
  delete optionsPanel_.data();
  delete panel_.data();
}

QWidget* FrameSelectController::panel() const { return panel_; }
KeyablePanel* FrameSelectController::optionsPanel() const { return optionsPanel_; }
FrameDecorationView* FrameSelectController::decoration() const { return decoration_; }
CropOptionsView* FrameSelectController::optionsView() const { return optionsView_; }
double FrameSelectController::currentTime() const { return now ? now() : 0; }

void FrameSelectController::resetState() {
  corners_.reset();
  noLiveSince_.reset();
}

void FrameSelectController::start(bool talk) {
  if (!AppScreen::current()) return;
  resetState();
  model_.setTalk(talk);
  model_.setDestination(ResponseSource::talk);
  model_.setRect(std::nullopt);
  model_.setGrabbedText(std::nullopt);
  model_.setPhase(talk ? FrameSelectPhase::transcribing : FrameSelectPhase::framing);
  model_.setFraming(false);
  model_.setCaption(QString());
  model_.setHoldLabel(QString());
  model_.setHoldProgress(0);
  model_.setHint(localized(QStringLiteral("Both Hands Frame")));
  model_.setActive(true);
  showPanel();
  syncOptionsPanel();
  installEscMonitors();
  Toaster::shared().show(localized(talk ? QStringLiteral("Claude Chat Talk") : QStringLiteral("Screen Selection Frame")),
                         Toaster::Style::info);
}

void FrameSelectController::startConfirmed(std::optional<QRectF> rect, std::optional<QString> text) {
  if (!AppScreen::current()) return;
  resetState();
  model_.setTalk(false);
  model_.setDestination(ResponseSource::talk);
  model_.setRect(rect);
  model_.setGrabbedText(text);
  model_.setPhase(FrameSelectPhase::confirmed);
  model_.setFraming(false);
  model_.setCaption(QString());
  model_.setHoldLabel(QString());
  model_.setHint(QString());
  model_.setHoldProgress(0);
  model_.setActive(true);
  showPanel();
  syncOptionsPanel();
  installEscMonitors();
}

void FrameSelectController::stop() {
  if (!model_.active()) return;
  model_.setActive(false);
  model_.setRect(std::nullopt);
  model_.setGrabbedText(std::nullopt);
  model_.setCaption(QString());
  model_.setTyping(false);
  resetState();
  removeEscMonitors();
  if (panel_) FloatingPanel::orderOut(panel_);
  if (optionsPanel_) FloatingPanel::orderOut(optionsPanel_);
  optionsShown_ = false;
  ownPlacements_.clear();
  if (onStop) onStop();
}

void FrameSelectController::updateFraming(const QList<FrameHand>& hands) {
  if (!model_.active() || model_.phase() != FrameSelectPhase::framing) return;
  QScreen* screen = AppScreen::current();
  if (!screen) return;
  const QSizeF size = screen->geometry().size();
  const QList<QPointF> points = FrameCorners::okPoints(hands, size);
  if (!corners_.established()) {
    if (points.size() >= 2) {
      corners_.update(points, size);
      applyRect(true);
    } else {
      model_.setHint(localized(points.size() == 1 ? QStringLiteral("Two Hands Start") : QStringLiteral("Both Hands Frame")));
    }
    return;
  }
  applyRect(corners_.update(points, size));
}

void FrameSelectController::applyRect(bool anyLive) {
  if (const std::optional<QRectF> rect = corners_.rect()) model_.setRect(rect);
  if (anyLive) {
    noLiveSince_.reset();
    model_.setFraming(true);
    return;
  }
  const double at = currentTime();
  if (!noLiveSince_) noLiveSince_ = at;
  // A hair under the grace counts: the camera's frame times are not exact.
  if (at - *noLiveSince_ < confirmGrace - 1e-9) return;
  model_.setFraming(false);
  if (model_.phase() == FrameSelectPhase::framing && model_.rect()) {
    model_.setPhase(FrameSelectPhase::confirmed);
    syncOptionsPanel();
  }
}

void FrameSelectController::setHold(double progress, const QString& label, int option) {
  model_.setHoldProgress(progress);
  model_.setHoldLabel(label);
  model_.setHoldingOption(option);
}

void FrameSelectController::resumeFraming() {
  if (!model_.active()) return;
  model_.setPhase(FrameSelectPhase::framing);
  corners_.forgetHands();
  noLiveSince_.reset();
  syncOptionsPanel();
}

void FrameSelectController::beginTranscribing() {
  if (!model_.active()) return;
  model_.setPhase(FrameSelectPhase::transcribing);
  model_.setCaption(QString());
  model_.setHoldLabel(QString());
  model_.setHoldProgress(0);
  syncOptionsPanel();
}

void FrameSelectController::showPanel() {
  QScreen* screen = AppScreen::current();
  if (!screen) return;
  if (!panel_) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("FrameSelectOverlay"));
    panel->setWindowTitle(QStringLiteral("Ambrel Frame Select"));
    FloatingPanel::configure(panel);
    FloatingPanel::setIgnoresMouseEvents(panel, true);
    decoration_ = new FrameDecorationView(&model_, panel);
    decoration_->setComposited(CompositorWatch::shared().isActive());
    panel_ = panel;
  }
  panel_->setGeometry(screen->geometry());
  decoration_->setGeometry(QRect(QPoint(0, 0), screen->geometry().size()));
  applyMask();
  FloatingPanel::orderFront(panel_);
}

void FrameSelectController::applyMask() {
  if (!panel_ || !decoration_) return;
  const bool composited = CompositorWatch::shared().isActive();
  decoration_->setComposited(composited);
  if (composited) {
    panel_->clearMask();
    return;
  }
  // Without a compositor the window is only its marks; an empty mask would mean "no mask".
  const QRegion marks = decoration_->marksRegion();
  panel_->setMask(marks.isEmpty() ? QRegion(0, 0, 1, 1) : marks);
}

void FrameSelectController::syncOptionsPanel() {
  const bool wanted = model_.active() &&
                      (model_.phase() == FrameSelectPhase::confirmed || model_.phase() == FrameSelectPhase::transcribing);
  if (wanted) {
    if (!optionsPanel_) makeOptionsPanel();
    relayoutOptions();
    scheduleRelayoutOptions();
    if (!optionsShown_) {
      slideInOptions();
      optionsShown_ = true;
    }
    return;
  }
  if (optionsShown_) {
    if (optionsPanel_) FloatingPanel::orderOut(optionsPanel_);
    optionsShown_ = false;
  }
}

void FrameSelectController::makeOptionsPanel() {
  auto* panel = new KeyablePanel;
  panel->setObjectName(QStringLiteral("FrameSelectOptionsPanel"));
  panel->setWindowTitle(QStringLiteral("Ambrel Frame Options"));
  panel->resize(CropOptionsView::cardWidth, 160);
  QPointer<FrameSelectController> self(this);
  auto* view = new CropOptionsView(
      &model_,
      [self](int n) {
        if (self && self->onOption) self->onOption(n);
      },
      [self] {
        if (self && self->onCancel) self->onCancel();
      },
      [self](bool typing) {
        if (!self) return;
        self->model_.setTyping(typing);
        if (self->onTypingChanged) self->onTypingChanged(typing);
      },
      [self] {
        if (self) self->scheduleRelayoutOptions();
      },
      panel);
  view->onBackgroundPressed = [panel] { FloatingPanel::startSystemMove(panel); };
  view->onCaptionPressed = [panel] { panel->becomeKey(); };
  panel->onMoved = [self] {
    if (self) self->optionsPanelDidMove();
  };
  optionsPanel_ = panel;
  optionsView_ = view;
}

QRectF FrameSelectController::placedOptionsFrame(const QSizeF& fitting, std::optional<QPointF> anchor,
                                                 const QList<ScreenFrames>& screens, std::optional<qsizetype> current) {
  const ScreenFrames* overlay = AppScreen::overlayFrames(screens, current);
  QPointF a;
  if (anchor) a = *anchor;
  else if (overlay) a = QPointF(overlay->visible.center().x(), overlay->visible.bottom() - 44);
  else a = DesktopCoordinates::toQt(QPointF(400, 44));
  const ScreenFrames* holder = AppScreen::framesHolding(a, screens, overlay);
  if (!holder) return QRectF(a.x() - fitting.width() / 2, a.y() - fitting.height(), fitting.width(), fitting.height());
  const QRectF v = holder->visible;
  const QSizeF size(std::min(fitting.width(), v.width() - 32), std::min(fitting.height(), v.height() - 32));
  QRectF f(a.x() - size.width() / 2, a.y() - size.height(), size.width(), size.height());
  if (f.right() > v.right() - 16) f.moveRight(v.right() - 16);
  if (f.left() < v.left() + 16) f.moveLeft(v.left() + 16);
  if (f.top() < v.top() + 16) f.moveTop(v.top() + 16);
  if (f.bottom() > v.bottom() - 16) f.moveBottom(v.bottom() - 16);
  return f;
}

std::optional<QPointF> FrameSelectController::savedOptionsAnchor() {
  QSettings settings;
  if (!settings.contains(kOptionsAnchorKey)) return std::nullopt;
  return AppScreen::parseAnchor(SettingsValues::readString(settings, kOptionsAnchorKey));
}

void FrameSelectController::relayoutOptions() {
  const bool showing = optionsShown_ || (model_.active() && (model_.phase() == FrameSelectPhase::confirmed ||
                                                             model_.phase() == FrameSelectPhase::transcribing));
  if (!showing || !optionsPanel_ || !optionsView_) return;
  optionsView_->adjustSize();
  const QSize fitting = optionsView_->fittingSize();
  if (fitting.width() <= 10 || fitting.height() <= 10) return;
  std::optional<QPointF> anchor;
  if (const auto saved = savedOptionsAnchor()) anchor = DesktopCoordinates::toQt(*saved);
  std::optional<qsizetype> current;
  const QList<ScreenFrames> screens = AppScreen::allFrames(&current);
  const QRect frame = placedOptionsFrame(QSizeF(fitting), anchor, screens, current).toRect();
  lastOptionsAnchorSize_ = frame.size();
  if (optionsPanel_->geometry() == frame) return;
  setOptionsFrame(frame);
}

void FrameSelectController::setOptionsFrame(const QRect& frame) {
  ownPlacements_.append(frame.topLeft());
  if (slideIn_) {
    // Sliding in: the card ends at the new place.
    slideIn_->setEndValue(frame);
    return;
  }
  optionsProgrammaticMove_ = true;
  optionsPanel_->setGeometry(frame);
  optionsView_->setGeometry(QRect(QPoint(0, 0), frame.size()));
  optionsProgrammaticMove_ = false;
}

void FrameSelectController::scheduleRelayoutOptions() {
  if (optionsRelayoutScheduled_) return;
  optionsRelayoutScheduled_ = true;
  QPointer<FrameSelectController> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    self->optionsRelayoutScheduled_ = false;
    self->relayoutOptions();
  });
}

void FrameSelectController::slideInOptions() {
  if (!optionsPanel_) return;
  const QRect target = optionsPanel_->geometry();
  optionsProgrammaticMove_ = true;
  ownPlacements_ = {target.topLeft(), PanelSlideIn::startFrame(target).topLeft()};
  QPointer<FrameSelectController> self(this);
  QPropertyAnimation* move = PanelSlideIn::start(optionsPanel_, optionsView_, target, slideInMs, this, [self] {
    if (!self) return;
    self->optionsProgrammaticMove_ = false;
    if (self->optionsView_ && self->optionsPanel_)
      self->optionsView_->setGeometry(QRect(QPoint(0, 0), self->optionsPanel_->size()));
  });
  slideIn_ = move;
  connect(move, &QPropertyAnimation::valueChanged, this, [self](const QVariant& value) {
    if (self) self->ownPlacements_.append(value.toRect().topLeft());
  });
}

void FrameSelectController::optionsPanelDidMove() {
  if (optionsProgrammaticMove_ || !optionsPanel_) return;
  const QRect g = optionsPanel_->geometry();
  if (g.size() != lastOptionsAnchorSize_) return;
  // The window manager confirming one of our own placements is not a drag.
  if (ownPlacements_.contains(g.topLeft())) return;
  ownPlacements_.clear();
  const QPointF bottomCentre(g.x() + g.width() / 2.0, g.y() + g.height());
  QSettings settings;
  settings.setValue(kOptionsAnchorKey, AnchorText::format(DesktopCoordinates::toBottomLeft(bottomCentre)));
}

void FrameSelectController::installEscMonitors() {
  removeEscMonitors();
  qApp->installEventFilter(this);
  escMonitorsInstalled_ = true;
}

void FrameSelectController::removeEscMonitors() {
  if (!escMonitorsInstalled_) return;
  if (qApp) qApp->removeEventFilter(this);
  escMonitorsInstalled_ = false;
}

void FrameSelectController::cancelLater() {
  QPointer<FrameSelectController> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    if (self->onCancel)
      self->onCancel();
    else
      self->stop();
  });
}

bool FrameSelectController::eventFilter(QObject* watched, QEvent* event) {
  // One look per key: at the window it arrives at, before any widget sees it.
  if (event->type() != QEvent::KeyPress || !watched->isWindowType()) return false;
  if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
  if (model_.typing()) {
    QPointer<CropOptionsView> view = optionsView_;
    QTimer::singleShot(0, this, [view] {
      if (view) view->endEditing();
    });
  } else {
    cancelLater();
  }
  return true;
}

void FrameSelectController::escapeNoticed() {
  // Our own windows have the focus: their Escape went through the local monitor already.
  if (!escMonitorsInstalled_ || QGuiApplication::focusWindow()) return;
  cancelLater();
}
