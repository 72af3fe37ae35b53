#include "cockpit/view/cockpit_picker_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "cockpit/cockpit_picker_entries.h"
#include "cockpit/cockpit_picker_layout.h"
#include "cockpit/view/cockpit_picker_view.h"
#include "kit/app_screen.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/floating_panel.h"

CockpitPickerController::CockpitPickerController(QObject* parent) : QObject(parent) {}

CockpitPickerController::~CockpitPickerController() {
  if (escFilterInstalled_ && qApp) qApp->removeEventFilter(this);
  delete panel_.data();
}

QWidget* CockpitPickerController::panel() const { return panel_; }

bool CockpitPickerController::present(const QString& title, bool cameraOn, std::function<void(SendDestination)> onPick,
                                      std::function<void()> onCancel) {
  if (model_.isOpen) return false;
  CockpitStore* store = storeProvider ? storeProvider() : nullptr;
  const QList<CockpitPickerEntry> entries = store ? CockpitPickerEntries::build(*store) : QList<CockpitPickerEntry>{};
  if (entries.isEmpty()) {
    Toaster::shared().show(localized(QStringLiteral("No Cockpit Session")), Toaster::Style::error);
    if (onCancel) onCancel();
    return false;
  }
  if (entries.size() == 1) {
    DebugLog::event(QStringLiteral("cockpit_picker_pick"), {{QStringLiteral("alvo"), entries.first().title}});
    if (onPick) onPick(entries.first().destination);
    return false;
  }
  QScreen* screen = AppScreen::current();
  if (!screen) {
    if (onCancel) onCancel();
    return false;
  }
  onPick_ = std::move(onPick);
  onCancel_ = std::move(onCancel);
  const QRect frame = screen->geometry();
  screenFrame_ = QRectF(frame);
  int groups = 0;
  for (const CockpitPickerEntry& entry : entries) groups += entry.isGroup ? 1 : 0;
  const double topInset = std::max(0, screen->availableGeometry().top() - frame.top());
  const CockpitPickerLayout::Panel layout =
      CockpitPickerLayout::panel(groups, static_cast<int>(entries.size()) - groups, QSizeF(frame.size()), topInset);
  model_.entries = entries;
  model_.frames = layout.frames;
  model_.groupsHeader = layout.groupsHeader;
  model_.sessionsHeader = layout.sessionsHeader;
  model_.title = title;
  model_.topInset = topInset;
  model_.gestureAvailable = cameraOn;
  model_.hoveredIndex.reset();
  model_.dwellProgress = 0;
  model_.isConfirming = false;
  model_.gesturePoint.reset();
  model_.isOpen = true;
  gestureEMA_.reset();
  confirmTarget_.reset();
  dwellStart_.reset();
  hoverPending_.reset();
  lastHeld_ = distantPast;
  armAt_ = clock() + settle;
  DebugLog::event(QStringLiteral("cockpit_picker_shown"),
                  {{QStringLiteral("destinos"), QString::number(entries.size())},
                   {QStringLiteral("grupos"), QString::number(groups)},
                   {QStringLiteral("camera"), cameraOn ? QStringLiteral("true") : QStringLiteral("false")}});
  showPanel(frame);
  return true;
}

void CockpitPickerController::showPanel(const QRect& screen) {
  if (!panel_) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("CockpitPicker"));
    panel->setWindowTitle(QStringLiteral("Ambrel Send To"));
    FloatingPanel::configure(panel);
    // Over every panel and dock, with or without a window manager.
    panel->setWindowFlag(Qt::X11BypassWindowManagerHint);
    view_ = new CockpitPickerView(&model_, panel);
    QPointer<CockpitPickerController> self(this);
    view_->onPick = [self](int index) {
      if (self) self->pick(index);
    };
    view_->onHover = [self](std::optional<int> index) {
      if (self) self->mouseHover(index);
    };
    panel_ = panel;
  }
  panel_->setGeometry(screen);
  view_->setGeometry(QRect(QPoint(0, 0), screen.size()));
  view_->setStill(QImage());
  model_.notify();
  if (!escFilterInstalled_) {
    qApp->installEventFilter(this);
    escFilterInstalled_ = true;
  }
  const int showing = ++showing_;
  if (composited() || !captureStill) {
    FloatingPanel::orderFront(panel_);
    return;
  }
  // Without a compositor the translucent panel would come out black: it shows over a still of
  // the screen, taken before it maps.
  QPointer<CockpitPickerController> self(this);
  captureStill([self, showing](std::optional<QImage> still) {
    if (!self || !self->model_.isOpen || self->showing_ != showing || !self->panel_) return;
    if (still) self->view_->setStill(*still);
    FloatingPanel::orderFront(self->panel_);
  });
}

bool CockpitPickerController::update(bool heldRaw, bool confirmRaw, std::optional<QPointF> aim, bool closeRequested,
                                     double now) {
  if (!model_.isOpen) return false;
  if (closeRequested) {
    cancel(QStringLiteral("wave"));
    return true;
  }
  if (heldRaw) lastHeld_ = now;
  // An aim that is not a number is no aim; one outside the screen is brought back onto it.
  if (aim && (!std::isfinite(aim->x()) || !std::isfinite(aim->y()))) aim.reset();
  if (aim) aim = QPointF(std::clamp(aim->x(), 0.0, 1.0), std::clamp(aim->y(), 0.0, 1.0));
  const bool active = now - lastHeld_ < holdGrace && now >= armAt_ && aim;
  if (!active) {
    const bool wasShowing = model_.gesturePoint || model_.dwellProgress != 0 || model_.isConfirming;
    model_.gesturePoint.reset();
    model_.dwellProgress = 0;
    model_.isConfirming = false;
    gestureEMA_.reset();
    confirmTarget_.reset();
    dwellStart_.reset();
    if (wasShowing) model_.notify(true);
    return false;
  }
  QPointF point(aim->x() * screenFrame_.width(), aim->y() * screenFrame_.height());
  if (gestureEMA_) point = *gestureEMA_ + (point - *gestureEMA_) * 0.5;
  gestureEMA_ = point;
  model_.gesturePoint = point;
  if (confirmRaw) {
    if (!confirmTarget_) {
      if (!model_.hoveredIndex) {
        model_.notify(true);
        return false;  // a confirmation starts only on a hovered card
      }
      confirmTarget_ = model_.hoveredIndex;
      dwellStart_ = now;
      model_.dwellProgress = 0;
      model_.isConfirming = true;
    }
    if (model_.hoveredIndex != confirmTarget_) model_.hoveredIndex = confirmTarget_;
    const double elapsed = dwellStart_ ? now - *dwellStart_ : 0;
    model_.dwellProgress = std::min(elapsed / dwellDuration, 1.0);
    model_.notify(true);
    if (elapsed >= dwellDuration) pick(*confirmTarget_);
    return false;
  }
  confirmTarget_.reset();
  dwellStart_.reset();
  model_.isConfirming = false;
  model_.dwellProgress = 0;
  std::optional<int> candidate;
  for (int index = 0; index < model_.frames.size(); ++index)
    if (model_.frames[index].contains(point)) {
      candidate = index;
      break;
    }
  if (candidate == model_.hoveredIndex) {
    hoverPending_.reset();
    model_.notify(true);
    return false;
  }
  if (candidate != hoverPending_) {
    hoverPending_ = candidate;
    hoverPendingAt_ = now;
  }
  if (now - hoverPendingAt_ >= hoverCommit) {
    model_.hoveredIndex = candidate;
    hoverPending_.reset();
  }
  model_.notify(true);
  return false;
}

void CockpitPickerController::mouseHover(std::optional<int> index) {
  if (!model_.isOpen || confirmTarget_ || index == model_.hoveredIndex) return;
  model_.hoveredIndex = index;
  model_.notify(true);
}

void CockpitPickerController::pickNumber(int number) {
  if (number >= 1 && model_.isOpen && number <= model_.entries.size()) pick(number - 1);
}

void CockpitPickerController::pick(int index) {
  if (index < 0 || !model_.isOpen || index >= model_.entries.size()) return;
  const CockpitPickerEntry entry = model_.entries[index];
  std::function<void(SendDestination)> onPick = std::move(onPick_);
  lastCancelReason_.clear();
  close();
  DebugLog::event(QStringLiteral("cockpit_picker_pick"), {{QStringLiteral("alvo"), entry.title}});
  if (onPick) onPick(entry.destination);
}

void CockpitPickerController::cancel(const QString& reason) {
  if (!model_.isOpen) return;
  std::function<void()> onCancel = std::move(onCancel_);
  lastCancelReason_ = reason;
  close();
  DebugLog::event(QStringLiteral("cockpit_picker_cancel"), {{QStringLiteral("motivo"), reason}});
  if (onCancel) onCancel();
}

void CockpitPickerController::escapeNoticed() {
  if (!model_.isOpen) return;
  QPointer<CockpitPickerController> self(this);
  QTimer::singleShot(grabbedEscapeWindowMs, this, [self, opening = showing_] {
    if (self && self->model_.isOpen && self->showing_ == opening) self->cancel(QStringLiteral("esc"));
  });
}

void CockpitPickerController::close() {
  model_.isOpen = false;
  model_.hoveredIndex.reset();
  model_.dwellProgress = 0;
  model_.isConfirming = false;
  model_.gesturePoint.reset();
  gestureEMA_.reset();
  confirmTarget_.reset();
  dwellStart_.reset();
  hoverPending_.reset();
  onPick_ = nullptr;
  onCancel_ = nullptr;
  if (escFilterInstalled_) {
    qApp->removeEventFilter(this);
    escFilterInstalled_ = false;
  }
  if (panel_) FloatingPanel::orderOut(panel_);
  model_.notify(true);
}

bool CockpitPickerController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && model_.isOpen && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    cancel(QStringLiteral("esc"));
    return true;
  }
  return QObject::eventFilter(watched, event);
}
