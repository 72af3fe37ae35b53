#include "gestures/view/gesture_hud_view.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <cmath>

#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "gestures/hud_scale.h"
#include "gestures/view/camera_preview_view.h"
#include "gestures/view/gesture_hud_grip.h"
#include "gestures/view/gesture_target_overlay.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"

GestureHUDView::GestureHUDView(HandEngine* hands, GestureController* gestures, bool hasPending, bool hookConnected,
                               HUDScale* scale, QWidget* parent)
    : QWidget(parent),
      hands_(hands),
      gestures_(gestures),
      hasPending_(hasPending),
      hookConnected_(hookConnected),
      scale_(scale),
      preview_(new CameraPreviewView(this)),
      overlay_(new GestureTargetOverlay(this)),
      grip_(new GestureHUDGrip(this)),
      close_(new QPushButton(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  close_->setObjectName(QStringLiteral("GestureHUDClose"));
  close_->setToolTip(localized(QStringLiteral("Close Camera")));
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setCursor(Qt::ArrowCursor);
  connect(close_, &QPushButton::clicked, this, [this] { onClose(); });
  overlay_->onEditingStateChanged = [this](bool editing) { onTargetEditingStateChanged(editing); };
  grip_->onBegin = [this](QPointF at) {
    resizeAnchor_ = std::make_pair(at, scale_->value());
    onResizeStarted();
  };
  grip_->onDrag = [this](QPointF at) {
    if (resizeAnchor_) onResize(gripScale(resizeAnchor_->first, resizeAnchor_->second, at));
  };
  grip_->onEnd = [this] {
    resizeAnchor_.reset();
    onResizeEnded();
  };
  grip_->onReset = [this] {
    resizeAnchor_.reset();
    onResize(1.0);
    onResizeEnded();
  };
  if (hands_) {
    connect(hands_, &HandEngine::changed, this, &GestureHUDView::refresh);
    connect(hands_, &HandEngine::handsChanged, this, &GestureHUDView::refresh);
    connect(hands_, &HandEngine::lastGestureChanged, this, &GestureHUDView::refresh);
  }
  if (gestures_) connect(&gestures_->holdTracker(), &GestureHoldTracker::changed, this, &GestureHUDView::refresh);
  connect(scale_, &HUDScale::valueChanged, this, &GestureHUDView::relayout);
  connect(scale_, &HUDScale::gripVisibleChanged, grip_, &QWidget::setVisible);
  grip_->setVisible(scale_->gripVisible());
  // Shown once the camera runs (refresh).
  preview_->hide();
  overlay_->hide();
  relayout();
  refresh();
}

QRectF GestureHUDView::cardRect(double s) { return QRectF(margin * s, margin * s, cardWidth * s, cardHeight * s); }
QRectF GestureHUDView::cameraRect(double s) { return QRectF(28 * s, 28 * s, 200 * s, 150 * s); }
QRectF GestureHUDView::statusRect(double s) { return QRectF(28 * s, (28 + 150 + 9) * s, 200 * s, 62 * s); }
QRectF GestureHUDView::closeRect(double s) {
  return QRectF((margin + cardWidth - 3 - 24) * s, (margin + 3) * s, 24 * s, 24 * s);
}
QRectF GestureHUDView::gripRect(double s) { return QRectF(229 * s, 250 * s, 18 * s, 18 * s); }

bool GestureHUDView::gripToggleZoneContains(QPointF point, double s) {
  const double x = point.x() - margin * s, y = point.y() - margin * s;
  if (x < 0 || x > cardWidth * s || y < 0 || y > cardHeight * s) return false;
  if (QRectF(10 * s, 10 * s, 200 * s, 150 * s).contains(x, y)) return false;
  if (QRectF((cardWidth - 9) * s, (cardHeight - 9) * s, 18 * s, 18 * s).contains(x, y)) return false;
  return true;
}

double GestureHUDView::gripScale(QPointF from, double s0, QPointF to) {
  const double dx = to.x() - from.x(), dy = to.y() - from.y();
  return ((cardWidth * s0 + dx) / cardWidth + (cardHeight * s0 + dy) / cardHeight) / 2;
}

void GestureHUDView::endTargetEditing() { overlay_->endEditing(); }

GestureHUDStatus::Inputs GestureHUDView::inputs() const {
  GestureHUDStatus::Inputs in;
  in.hasPending = hasPending_;
  in.hookConnected = hookConnected_;
  in.holdProgress = gestures_ ? gestures_->holdTracker().holdProgress() : 0;
  if (hands_) {
    in.cameraRunning = hands_->isRunning();
    in.handDetected = hands_->handDetected();
    in.stableGesture = hands_->lastGesture();
    in.confidenceLabel = hands_->lastConfidenceLabel();
  }
  return in;
}

void GestureHUDView::refresh() {
  const GestureHUDStatus::Inputs in = inputs();
  const GestureHUDStatus next = GestureHUDStatus::compute(in);
  const bool running = in.cameraRunning;
  if (running != cameraShown_) {
    cameraShown_ = running;
    preview_->attach(running && hands_ ? hands_->cameraSource() : nullptr);
    preview_->setVisible(running);
    overlay_->setVisible(running);
    // Each camera start shows the current target, out of edit mode (an edit under way ends).
    overlay_->reset();
    update(cameraRect(scale_->value()).toAlignedRect());  // the struck-through camera comes or goes
  }
  overlay_->setStateColor(next.stateColor);
  const double progress = std::isfinite(in.holdProgress) ? std::clamp(in.holdProgress, 0.0, 1.0) : 0.0;
  const bool statusChanged = next.text != status_.text || next.textColor != status_.textColor ||
                             next.statusLine != status_.statusLine || progress != holdProgress_;
  // With the camera off the state colour outlines the camera area; with it on, the overlay does.
  const bool outlineChanged = next.stateColor != status_.stateColor && !cameraShown_;
  status_ = next;
  holdProgress_ = progress;
  // Only the parts that changed are repainted: the status card, and the camera area's outline.
  const double s = scale_->value();
  if (statusChanged) update(statusRect(s).toAlignedRect());
  if (outlineChanged) update(cameraRect(s).toAlignedRect());
}

void GestureHUDView::relayout() {
  const double s = scale_->value();
  resize(QSizeF(panelWidth * s, panelHeight * s).toSize());
  const QRect camera = cameraRect(s).toAlignedRect();
  preview_->setGeometry(camera);
  // The picture's rounded corners (radius 9·s).
  QPainterPath rounded;
  rounded.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(camera.size())), 9 * s, 9 * s);
  preview_->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
  overlay_->setGeometry(camera);
  overlay_->setScale(s);
  grip_->setGeometry(gripRect(s).toAlignedRect());
  grip_->raise();
  const QRect close = closeRect(s).toAlignedRect();
  close_->setGeometry(close);
  close_->setText(QStringLiteral("✕"));
  close_->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: %1px; background: rgb(42, 38, 33);"
                                       " color: white; font-weight: bold; font-size: %2px; padding: 0; }")
                            .arg(close.width() / 2)
                            .arg(std::max(1, static_cast<int>(std::lround(11 * s)))));
  close_->raise();
  update();
}

void GestureHUDView::paintBackdrop(QPainter& target, double s) {
  const qreal ratio = devicePixelRatioF();
  const QList<QRgb> colors{Theme::Colors::elevated().rgba(), Theme::Colors::hairline().rgba(),
                           Theme::Colors::surface().rgba()};
  if (backdrop_.picture.isNull() || backdrop_.scale != s || backdrop_.pixelRatio != ratio || backdrop_.colors != colors) {
    QPixmap picture((QSizeF(size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect(s);
    // The card's own shadow, inside the margin.
    painter.setPen(Qt::NoPen);
    for (int step = 4; step >= 1; --step) {
      const double spread = 10 * s * step / 4;
      painter.setBrush(QColor(0, 0, 0, static_cast<int>(0.33 * 255 / 4)));
      painter.drawRoundedRect(card.translated(0, 5 * s).adjusted(-spread, -spread, spread, spread),
                              (12 + 10 * step / 4.0) * s, (12 + 10 * step / 4.0) * s);
    }
    painter.setBrush(Theme::Colors::elevated());
    painter.setPen(QPen(Theme::Colors::hairline(), 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 12 * s, 12 * s);
    // The camera area's gradient, under the picture.
    const QRectF camera = cameraRect(s);
    QLinearGradient gradient(camera.topLeft(), camera.bottomRight());
    gradient.setColorAt(0, QColor(58, 63, 75));
    gradient.setColorAt(1, QColor(32, 36, 46));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(camera, 9 * s, 9 * s);
    // The status card's frame (it does not overlap the camera area).
    painter.setBrush(Theme::Colors::surface());
    painter.setPen(QPen(Theme::Colors::hairline(), 1));
    painter.drawRoundedRect(statusRect(s).adjusted(0.5, 0.5, -0.5, -0.5), 9 * s, 9 * s);
    backdrop_ = Backdrop{picture, s, ratio, colors};
  }
  target.drawPixmap(QPointF(0, 0), backdrop_.picture);
}

void GestureHUDView::paintEvent(QPaintEvent*) {
  const double s = scale_->value();
  QPainter painter(this);
  paintBackdrop(painter, s);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF camera = cameraRect(s);
  if (!cameraShown_) {
    // The camera symbol, struck through.
    const QColor dim(255, 255, 255, static_cast<int>(0.7 * 255));
    const QRectF symbol(camera.center().x() - 16 * s, camera.center().y() - 13 * s, 32 * s, 26 * s);
    Symbols::paint(painter, QStringLiteral("video.fill"), symbol, dim);
    painter.setPen(QPen(QColor(58, 63, 75), 4 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(symbol.topLeft() + QPointF(2 * s, 0), symbol.bottomRight() - QPointF(2 * s, 0));
    painter.setPen(QPen(dim, 2 * s, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(symbol.topLeft() + QPointF(2 * s, 0), symbol.bottomRight() - QPointF(2 * s, 0));
    painter.setPen(Qt::NoPen);
  }

  // The status text and the hold bar.
  const QRectF statusCard = statusRect(s);
  const QRectF inner = statusCard.adjusted(10 * s, 6 * s, -10 * s, -6 * s);
  const double barHeight = 5 * s;
  double textHeight = 0;
  QFont font = status_.statusLine ? DisplayFonts::serifSemibold(13 * s) : DisplayFonts::system(11 * s);
  const int lines = status_.statusLine ? 2 : 1;
  if (!status_.text.isEmpty()) textHeight = PlainTextPainter::height(status_.text, font, inner.width(), lines);
  const double stack = textHeight + (textHeight > 0 ? 2 * s : 0) + 6 * s + barHeight;
  double y = inner.top() + (inner.height() - stack) / 2;
  if (textHeight > 0) {
    // Centred line by line: each line is cut to the width and drawn centred.
    const double lineWidth = std::min(inner.width(), QFontMetricsF(font).horizontalAdvance(status_.text) + 1);
    PlainTextPainter::draw(painter, QRectF(inner.center().x() - lineWidth / 2, y, lineWidth, textHeight), status_.text,
                           font, status_.textColor, lines);
    y += textHeight + 2 * s;
  }
  y += 6 * s;
  const QRectF track(inner.left(), y, inner.width(), barHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Theme::Colors::rowFill());
  painter.drawRoundedRect(track, 3 * s, 3 * s);
  if (holdProgress_ > 0) {
    painter.setBrush(Theme::Colors::allow());
    painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * holdProgress_, barHeight)), 3 * s, 3 * s);
  }

  // While the camera runs, the target overlay draws the outline over the picture.
  if (!cameraShown_) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(status_.stateColor, 1.5 * s));
    painter.drawRoundedRect(camera.adjusted(0.75 * s, 0.75 * s, -0.75 * s, -0.75 * s), 9 * s, 9 * s);
  }
}

void GestureHUDView::mousePressEvent(QMouseEvent* event) {
  event->ignore();  // the panel moves from a press on its background
}
