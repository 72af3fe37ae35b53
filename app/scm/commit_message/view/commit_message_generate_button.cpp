#include "scm/commit_message/view/commit_message_generate_button.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_pointer_modifier.h"
#include "kit/widgets/symbols.h"

namespace {

constexpr int kSpinnerSteps = 12;

QRectF centredSquare(const QRect& frame, qreal side) {
  return {frame.center().x() + 0.5 - side / 2, frame.center().y() + 0.5 - side / 2, side, side};
}

}  // namespace

CommitMessageGenerateButton::CommitMessageGenerateButton(int controlHeight, QWidget* parent)
    : QWidget(parent), controlHeight_(controlHeight) {
  setObjectName(QStringLiteral("commitMessageGenerateButton"));
  setFixedSize(sizeHint());
  spinner_.setInterval(80);
  connect(&spinner_, &QTimer::timeout, this, [this] {
    spinnerStep_ = (spinnerStep_ + 1) % kSpinnerSteps;
    update(generateRect());
  });
  navigatorPointer(this);
}

void CommitMessageGenerateButton::setGenerating(bool generating) {
  if (generating == generating_) return;
  generating_ = generating;
  if (generating_) spinner_.start();
  else spinner_.stop();
  update();
}

bool CommitMessageGenerateButton::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString key = settingsRect().contains(help->pos()) ? QStringLiteral("Source Control AI Settings Title")
                                                             : QStringLiteral("Source Control AI Generate Message");
    QToolTip::showText(help->globalPos(), localized(key), this);
    return true;
  }
  return QWidget::event(event);
}

void CommitMessageGenerateButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity());
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.setBrush(Theme::Colors::background());
  painter.drawRoundedRect(frame, 6, 6);
  painter.fillRect(dividerRect(), Theme::Colors::hairline());
  const QColor ink = Theme::Colors::textPrimary();
  if (generating_) {
    // Twelve spokes, the lit one stepping round.
    const QRectF box = centredSquare(generateRect(), 10);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < kSpinnerSteps; ++i) {
      QColor spoke = ink;
      spoke.setAlphaF(0.15 + 0.85 * ((i - spinnerStep_ + kSpinnerSteps) % kSpinnerSteps) / qreal(kSpinnerSteps - 1));
      painter.save();
      painter.translate(box.center());
      painter.rotate(i * 360.0 / kSpinnerSteps);
      painter.setBrush(spoke);
      painter.drawRoundedRect(QRectF(-0.75, -box.height() / 2, 1.5, box.height() / 3.2), 0.75, 0.75);
      painter.restore();
    }
  } else {
    Symbols::paint(painter, QStringLiteral("sparkle"), centredSquare(generateRect(), 10), ink);
  }
  Symbols::paint(painter, QStringLiteral("gearshape"), centredSquare(settingsRect(), 10), ink);
}

void CommitMessageGenerateButton::mousePressEvent(QMouseEvent* event) { click_.press(event); }

void CommitMessageGenerateButton::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (generateRect().contains(at)) {
    if (click_.release(event, generateRect()) && generateEnabled() && onGenerate) onGenerate();
  } else if (settingsRect().contains(at)) {
    if (click_.release(event, settingsRect()) && settingsEnabled() && onSettings) onSettings();
  } else {
    click_.release(event, QRect());
  }
}

void CommitMessageGenerateButton::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) update();
}
