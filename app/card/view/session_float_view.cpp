#include "card/view/session_float_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "card/cockpit_session.h"
#include "card/session_float_layout.h"
#include "card/view/agent_typed_run_button.h"
#include "card/view/card_scratchpad.h"
#include "card/view/session_float_grip_view.h"
#include "card/view/terminal_host.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/floating_panel.h"
#include "kit/widgets/icon_button.h"
#include "kit/text/outside_text.h"

namespace {

constexpr qreal kFloatCardRadius = 14;
constexpr int kFloatGripInset = 5;
constexpr int kFloatRunButtonInset = 10;
constexpr int kOpacitySliderSteps = 100;  // the slider's integer steps per unit of opacity

int opacitySliderValue(double opacity) { return int(std::lround(SessionFloatLayout::clampedOpacity(opacity) * kOpacitySliderSteps)); }

}  // namespace

SessionFloatView::SessionFloatView(CockpitSession* session, const CardViewParts& parts, SessionFloatLayout* layout,
                                   qreal fontSize, int mountGeneration, QWidget* parent)
    : QWidget(parent), session_(session), layout_(layout) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(10, 8, 10, 8);
  column->setSpacing(8);
  column->addWidget(makeHeader());
  column->addWidget(makeTerminal(parts, fontSize, mountGeneration), 1);
  column->addWidget(makeFooter());
  setMinimumWidth(kMinimumColumnWidth + 20);
  grip_ = new SessionFloatGripView(this);
  grip_->onBegin = [this](QPointF point) { if (onResizeBegin) onResizeBegin(point); };
  grip_->onDrag = [this](QPointF point) { if (onResizeDrag) onResizeDrag(point); };
  grip_->onEnd = [this] { if (onResizeEnd) onResizeEnd(); };
  grip_->onReset = [this] { if (onResizeReset) onResizeReset(); };
  connect(layout_, &SessionFloatLayout::opacityChanged, this, [this](double opacity) {
    if (slider_->value() != opacitySliderValue(opacity)) slider_->setValue(opacitySliderValue(opacity));
    if (onOpacityChange) onOpacityChange(opacity);
  });
  if (session_) connect(session_, &CockpitSession::changed, this, [this](const QString& property) {
    if (property == QLatin1String("localName")) showName();
    if (property.startsWith(QLatin1String("agentTyped"))) placeOverlays();
  });
  showName();
}

QString SessionFloatView::terminalIdentity(const CockpitSession& session, int mountGeneration) {
  return session.id().toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(mountGeneration);
}

QWidget* SessionFloatView::makeHeader() {
  header_ = new QWidget(this);
  header_->setCursor(Qt::OpenHandCursor);
  header_->setToolTip(localized(QStringLiteral("Session Float Maximize Help")));
  header_->installEventFilter(this);
  auto* row = new QHBoxLayout(header_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  name_ = new QLabel(header_);
  name_->setTextFormat(Qt::PlainText);
  QFont nameFont(QStringLiteral("Source Serif 4"));
  nameFont.setPointSizeF(12.5);
  nameFont.setWeight(QFont::DemiBold);
  name_->setFont(nameFont);
  name_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::Colors::textPrimary().name(QColor::HexArgb)));
  name_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(name_, 1);
  row->addSpacing(4);
  link_ = new QLabel(localized(QStringLiteral("Session Float Open Cockpit")), header_);
  link_->setTextFormat(Qt::PlainText);
  QFont linkFont = link_->font();
  linkFont.setPointSizeF(9);
  linkFont.setWeight(QFont::DemiBold);
  link_->setFont(linkFont);
  link_->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::Colors::accent().name(QColor::HexArgb)));
  link_->setCursor(Qt::PointingHandCursor);
  link_->installEventFilter(this);
  row->addWidget(link_);
  close_ = new IconButton(QStringLiteral("xmark"), localized(QStringLiteral("Session Float Close")), header_);
  close_->setFixedSize(24, 24);
  close_->setCursor(Qt::PointingHandCursor);
  close_->onClick = [this] { if (onClose) onClose(); };
  row->addWidget(close_);
  return header_;
}

QWidget* SessionFloatView::makeTerminal(const CardViewParts& parts, qreal fontSize, int mountGeneration) {
  auto* frame = new QWidget(this);
  frame->setMinimumHeight(kMinimumTerminalHeight);
  auto* box = new QVBoxLayout(frame);
  box->setContentsMargins(2, 2, 2, 2);
  // The float's terminal keeps the card's own note actions: the capture sheet and the note sheet.
  scratchpad_ = new CardScratchpad(session_, parts, this);
  TerminalHost::Options options;
  options.fontSize = fontSize;
  options.scratchpadEnabled = true;
  options.onAddNote = [this](const QString& text) { scratchpad_->capture(text); };
  options.onOpenNotes = [this] { scratchpad_->openNotes(); };
  options.debugContext = QStringLiteral("?");
  host_ = new TerminalHost(session_, options, frame);
  if (session_) host_->setObjectName(terminalIdentity(*session_, mountGeneration));
  box->addWidget(host_);
  if (session_) runButton_ = new AgentTypedRunButton(session_, host_);
  return frame;
}

QWidget* SessionFloatView::makeFooter() {
  auto* footer = new QWidget(this);
  auto* row = new QHBoxLayout(footer);
  row->setContentsMargins(0, 0, 18, 0);
  row->setSpacing(8);
  auto* hint = new QLabel(localized(QStringLiteral("Session Float Close Hint")), footer);
  hint->setTextFormat(Qt::PlainText);
  QFont hintFont = hint->font();
  hintFont.setPointSizeF(9);
  hint->setFont(hintFont);
  hint->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::Colors::textTertiary().name(QColor::HexArgb)));
  row->addWidget(hint, 1);
  row->addSpacing(4);
  slider_ = new QSlider(Qt::Horizontal, footer);
  slider_->setRange(opacitySliderValue(SessionFloatLayout::kMinimumOpacity), opacitySliderValue(SessionFloatLayout::kMaximumOpacity));
  slider_->setValue(opacitySliderValue(layout_->opacity()));
  slider_->setFixedWidth(76);
  slider_->setToolTip(localized(QStringLiteral("Session Float Opacity Help")));
  connect(slider_, &QSlider::valueChanged, this,
          [this](int value) { layout_->setOpacity(double(value) / kOpacitySliderSteps); });
  row->addWidget(slider_);
  return footer;
}

void SessionFloatView::showName() {
  if (!session_) return;
  const QString name = session_->localName().value_or(session_->requestedName());
  name_->setText(OutsideText::oneLine(name));
}

bool SessionFloatView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == link_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    if (onOpenCockpit) onOpenCockpit();
    return true;
  }
  if (watched == header_ && headerEvent(event)) return true;
  return QWidget::eventFilter(watched, event);
}

bool SessionFloatView::headerEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      dragOffset_.reset();
      if (onToggleMaximize) onToggleMaximize();
      return true;
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() != Qt::LeftButton) return false;
      // The window manager's move, else our own when none answers.
      if (!FloatingPanel::startSystemMove(window()))
        dragOffset_ = press->globalPosition().toPoint() - window()->pos();
      return true;
    }
    case QEvent::MouseMove:
      if (!dragOffset_) return false;
      window()->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - *dragOffset_);
      return true;
    case QEvent::MouseButtonRelease:
      dragOffset_.reset();
      return false;
    default:
      return false;
  }
}

void SessionFloatView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.setBrush(Theme::Colors::elevated());
  painter.drawRoundedRect(card, kFloatCardRadius, kFloatCardRadius);
}

void SessionFloatView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOverlays();
}

void SessionFloatView::placeOverlays() {
  grip_->move(width() - grip_->width() - kFloatGripInset, height() - grip_->height() - kFloatGripInset);
  grip_->raise();
  if (!runButton_ || !host_) return;
  runButton_->adjustSize();
  runButton_->move(host_->width() - runButton_->width() - kFloatRunButtonInset,
                   host_->height() - runButton_->height() - kFloatRunButtonInset);
  runButton_->raise();
}
