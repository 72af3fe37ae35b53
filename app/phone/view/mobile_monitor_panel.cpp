#include "phone/view/mobile_monitor_panel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "phone/view/mobile_monitor_grip.h"
#include "phone/view/mobile_monitor_header.h"
#include "kit/widgets/keyboard/window_keys.h"

namespace {

const QColor kMonitorVoid(24, 37, 39);

QLabel* headerIcon(QWidget* parent) {
  const QPixmap icon(QStringLiteral(":/images/MenuBarIcon.png"));
  if (icon.isNull()) return nullptr;
  auto* label = new QLabel(parent);
  label->setPixmap(icon.scaled(16 * icon.devicePixelRatio(), 16 * icon.devicePixelRatio(), Qt::KeepAspectRatio,
                               Qt::SmoothTransformation));
  label->setFixedSize(16, 16);
  label->setScaledContents(true);
  return label;
}

}  // namespace

MobileMonitorPanel::MobileMonitorPanel(QWidget* content, QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(localized(QStringLiteral("Ambrel Monitor")));
  setAutoFillBackground(false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 0, 1, 1);  // the hairline border shows around the page
  column->setSpacing(0);
  column->addWidget(makeHeader());
  content->setParent(this);
  column->addWidget(content, 1);
  grip_ = new MobileMonitorGrip(this);
  grip_->raise();
  WindowKeys::closeOnEscape(this);
}

QWidget* MobileMonitorPanel::makeHeader() {
  auto* header = new MobileMonitorHeader(this);
  header->setFixedHeight(kHeaderHeight);
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(10, 0, 10, 0);
  row->setSpacing(8);
  if (QLabel* icon = headerIcon(header)) row->addWidget(icon);
  auto* title = new QLabel(localized(QStringLiteral("Ambrel Monitor")), header);
  QFont font = title->font();
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  title->setFont(font);
  QPalette palette = title->palette();
  palette.setColor(QPalette::WindowText, Theme::Colors::onTint());
  title->setPalette(palette);
  row->addWidget(title);
  row->addStretch(1);
  close_ = new QToolButton(header);
  close_->setText(QStringLiteral("✕"));
  close_->setFixedSize(24, 24);
  close_->setAutoRaise(true);
  close_->setCursor(Qt::PointingHandCursor);
  close_->setToolTip(localized(QStringLiteral("Mobile Monitor Webview Close")));
  connect(close_, &QToolButton::clicked, this, [this] {
    if (onClose) onClose();
  });
  row->addWidget(close_);
  return header;
}

void MobileMonitorPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  grip_->move(width() - 5 - MobileMonitorGrip::kSide, height() - 5 - MobileMonitorGrip::kSide);
  grip_->raise();
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void MobileMonitorPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), kMonitorVoid);
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::hairline(), 0.55), 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
}

void MobileMonitorPanel::closeEvent(QCloseEvent* event) {
  // The window manager's close hides it like the close button: the page stays loaded.
  event->ignore();
  if (onClose) onClose();
}
