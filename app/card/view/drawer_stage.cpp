#include "card/view/drawer_stage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "card/cockpit_session.h"
#include "card/view/agent_typed_run_button.h"
#include "card/view/terminal_host.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/widgets/plain_label.h"
#include "kit/widgets/symbol_view.h"

namespace {

constexpr int kSelectionPollMs = 1000;
constexpr int kOverlayInset = 8;

}  // namespace

DrawerStage::DrawerStage(CockpitSession* parent, CardRegistry* registry, CardDrawers* drawers,
                         CockpitLayoutState* layout, QWidget* widgetParent)
    : QWidget(widgetParent), parent_(parent), registry_(registry), drawers_(drawers), layout_(layout) {
  setObjectName(QStringLiteral("drawerStage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  header_ = new QWidget(this);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(8, 4, 8, 0);
  headerRow->setSpacing(4);
  // Its colour comes with the drawer's palette (refresh).
  headerIcon_ = new SymbolView(QStringLiteral("terminal"), 10, {}, header_);
  headerRow->addWidget(headerIcon_);
  headerName_ = PlainLabel::create(header_, DisplayFonts::system(11, QFont::DemiBold));
  headerRow->addWidget(headerName_, 1);
  column->addWidget(header_);
  auto* body = new QWidget(this);
  stack_ = new QStackedLayout(body);
  stack_->setContentsMargins(0, 0, 0, 0);
  message_ = PlainLabel::create(body, DisplayFonts::system(11));
  message_->setAlignment(Qt::AlignCenter);
  stack_->addWidget(message_);
  column->addWidget(body, 1);
  send_ = new QPushButton(this);
  send_->setObjectName(QStringLiteral("drawerSendButton"));
  send_->setCursor(Qt::PointingHandCursor);
  send_->hide();
  connect(send_, &QPushButton::clicked, this, &DrawerStage::send);
  poll_.setInterval(kSelectionPollMs);
  connect(&poll_, &QTimer::timeout, this, &DrawerStage::pollSelection);
}

AgentTypedRunButton* DrawerStage::runButton() const { return runButton_; }

QString DrawerStage::message() const { return stack_->currentWidget() == message_ ? message_->text() : QString(); }

void DrawerStage::showMessage(const QString& key) {
  message_->setText(localized(key));
  stack_->setCurrentWidget(message_);
}

void DrawerStage::refresh(const DrawerColors& colors) {
  colors_ = colors;
  PlainLabel::setTextColor(message_, colors.tertiary);
  PlainLabel::setTextColor(headerName_, colors.secondary);
  headerIcon_->setColor(colors.secondary);
  if (!parent_ || !drawers_ || !layout_) return;
  CockpitSession* child = drawers_->activeChild(parent_->id());
  header_->setVisible(child != nullptr);
  if (child != shown_) selection_.reset();
  if (!child) {
    shown_ = nullptr;
    showMessage(QStringLiteral("Terminal Drawer Empty"));
  } else {
    headerName_->setText(child->localName().value_or(child->requestedName()));
    if (layout_->isTerminalFloated(child->id())) {
      shown_ = child;
      showMessage(QStringLiteral("Terminal Drawer Floated"));
    } else {
      mount(child);
    }
  }
  placeOverlays();
}

void DrawerStage::mount(CockpitSession* child) {
  if (child != shown_ || !host_) {
    delete host_;
    TerminalHost::Options options;
    options.fontSize = layout_->terminalFontSize();
    options.debugContext = QStringLiteral("drawer");
    host_ = new TerminalHost(child, options, stack_->parentWidget());
    // The host's size comes from the stack's layout after ours: the overlays follow the host.
    host_->installEventFilter(this);
    stack_->addWidget(host_);
    shown_ = child;
    runButton_ = new AgentTypedRunButton(child, host_);
    connect(child, &CockpitSession::changed, runButton_, [this](const QString& property) {
      if (property.startsWith(QLatin1String("agentTyped"))) placeOverlays();
    });
  }
  stack_->setCurrentWidget(host_);
}

bool DrawerStage::pollStep(const CockpitSession& shell, std::optional<QString>& kept) {
  QString polled = shell.selectedText().value_or(QString());
  if (kept && *kept == polled) return false;
  kept = std::move(polled);
  return true;
}

void DrawerStage::pollSelection() {
  if (shown_ && pollStep(*shown_, selection_)) placeOverlays();
}

void DrawerStage::send() {
  if (!shown_ || !drawers_) return;
  bool multiline = false;
  const QMetaObject::Connection refused =
      connect(drawers_.data(), &CardDrawers::multilineSendRefused, this, [&multiline] { multiline = true; });
  drawers_->pasteSelection(*shown_);
  disconnect(refused);
  if (multiline) Toaster::shared().show(localized(QStringLiteral("Terminal Send Multiline Refused")), Toaster::Style::info);
}

void DrawerStage::placeOverlays() {
  const bool live = host_ && shown_ && stack_->currentWidget() == host_;
  const bool sending = live && selection_ && !selection_->isEmpty();
  send_->setVisible(sending);
  if (sending) {
    const CockpitSession* parentCard = registry_ ? registry_->parent(*shown_) : nullptr;
    send_->setText(QStringLiteral("↑ ") + DrawerLook::pasteButtonTitle(parentCard));
    send_->adjustSize();
    const QRect area = host_->geometry().translated(host_->parentWidget()->pos());
    send_->move(area.right() - send_->width() - kOverlayInset + 1, area.top() + kOverlayInset);
    send_->raise();
  }
  if (runButton_ && host_) {
    runButton_->adjustSize();
    runButton_->move(host_->width() - runButton_->width() - 10, host_->height() - runButton_->height() - 10);
    runButton_->raise();
  }
  if (onOverlaysPlaced) onOverlaysPlaced();
}

void DrawerStage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeOverlays();
}

bool DrawerStage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) placeOverlays();
  return QWidget::eventFilter(watched, event);
}

void DrawerStage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  poll_.start();
}

void DrawerStage::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  poll_.stop();
}
