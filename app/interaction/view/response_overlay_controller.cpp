#include "interaction/view/response_overlay_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "interaction/view/response_overlay_view.h"
#include "kit/app_screen.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/floating_panel.h"
#include "kit/widgets/panel_slide_in.h"
#include "vault/env_redactor.h"

ResponseOverlayController::ResponseOverlayController(LoupeModel* loupe, QObject* parent)
    : QObject(parent), loupe_(loupe) {}

ResponseOverlayController::~ResponseOverlayController() { delete panel_.data(); }

int ResponseOverlayController::panelWidth(int availableWidth) {
  return static_cast<int>(std::lround(availableWidth * 0.7));
}

QRect ResponseOverlayController::placedFrame(const QSize& fitting, const QRect& available) {
  const int width = std::min(fitting.width(), available.width() - 32);
  const int height = fitting.height();
  const int x = available.x() + (available.width() - width) / 2;
  // Qt's y grows downwards: the panel's bottom edge is 24 above the available area's.
  int y = available.y() + available.height() - 24 - height;
  if (y < available.y() + 16) y = available.y() + 16;
  return {x, y, width, height};
}

QWidget* ResponseOverlayController::panel() const { return panel_.data(); }

bool ResponseOverlayController::isShowing() const { return panel_ && panel_->isVisible(); }

void ResponseOverlayController::show(const QString& text) {
  model_.setText(text);
  model_.setHold(0, model_.holdingOption());
  if (!panel_) makePanel();
  if (const std::optional<QRect> target = relayout()) slideIn(*target);
  else FloatingPanel::orderFront(panel_);
}

void ResponseOverlayController::hide() {
  if (panel_) FloatingPanel::orderOut(panel_);
  model_.setHold(0, 0);
}

void ResponseOverlayController::setHold(double progress, int option) { model_.setHold(progress, option); }

void ResponseOverlayController::copyText() {
  // What is shown stays as it is; the clipboard may be read by any program.
  QGuiApplication::clipboard()->setText(EnvRedactor::redact(model_.text()), QClipboard::Clipboard);
  Toaster::shared().show(localized(QStringLiteral("Response Copied")), Toaster::Style::success);
}

void ResponseOverlayController::makePanel() {
  QScreen* screen = AppScreen::current();
  const int width = screen ? panelWidth(screen->availableGeometry().width()) : widthWithoutScreen;
  auto* panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  panel->setObjectName(QStringLiteral("responseOverlay"));
  panel->setAttribute(Qt::WA_TranslucentBackground);
  FloatingPanel::configure(panel);
  view_ = new ResponseOverlayView(model_, width, panel);
  QPointer<ResponseOverlayController> self(this);
  view_->onCopy = [self] {
    if (!self) return;
    self->copyText();
    if (self->onCopy) self->onCopy();
  };
  view_->onMute = [self] {
    if (self && self->onMute) self->onMute();
  };
  view_->onClose = [self] {
    if (self && self->onClose) self->onClose();
  };
  view_->onFollowUp = [self] {
    if (self && self->onFollowUp) self->onFollowUp();
  };
  panel->resize(width, 200);
  panel_ = panel;
}

std::optional<QRect> ResponseOverlayController::relayout() {
  QScreen* screen = AppScreen::current();
  if (!panel_ || !view_ || !screen) return std::nullopt;
  view_->adjustSize();
  const QSize fitting = view_->sizeHint().expandedTo(view_->minimumSizeHint());
  if (fitting.width() <= 10 || fitting.height() <= 10) return std::nullopt;
  return placedFrame(QSize(view_->width(), fitting.height()), screen->availableGeometry());
}

void ResponseOverlayController::slideIn(const QRect& target) {
  PanelSlideIn::start(panel_, view_, target, slideInMs, this, [] {});
}
