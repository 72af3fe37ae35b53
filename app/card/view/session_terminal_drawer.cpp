#include "card/view/session_terminal_drawer.h"

#include <QLabel>
#include <QSettings>
#include <QStackedLayout>

#include "card/cockpit_session.h"
#include "card/view/agent_typed_run_button.h"
#include "card/view/terminal_host.h"
#include "cockpit/card_drawers.h"
#include "cockpit/cockpit_layout_state.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"
#include "kit/theme.h"
#include "kit/widgets/plain_label.h"

SessionTerminalDrawer::SessionTerminalDrawer(CockpitSession* parent, CardDrawers* drawers, CockpitLayoutState* layout,
                                             QWidget* widgetParent)
    : QWidget(widgetParent), parent_(parent), drawers_(drawers), layout_(layout) {
  setObjectName(QStringLiteral("cardDrawer"));
  const double height = SettingsValues::readDouble(QSettings(), kHeightKey, kDefaultHeight);
  setFixedHeight(int(std::clamp(height, 80.0, 2000.0)));
  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  message_ = PlainLabel::create(this);
  message_->setAlignment(Qt::AlignCenter);
  PlainLabel::setTextColor(message_, Theme::Colors::textTertiary());
  stack_->addWidget(message_);
  refresh();
}

QString SessionTerminalDrawer::message() const { return stack_->currentWidget() == message_ ? message_->text() : QString(); }

void SessionTerminalDrawer::refresh() {
  if (!parent_ || !drawers_ || !layout_) return;
  CockpitSession* child = drawers_->activeChild(parent_->id());
  if (!child) {
    message_->setText(localized(QStringLiteral("Terminal Drawer Empty")));
    stack_->setCurrentWidget(message_);
    return;
  }
  if (layout_->isTerminalFloated(child->id())) {
    message_->setText(localized(QStringLiteral("Terminal Drawer Floated")));
    stack_->setCurrentWidget(message_);
    return;
  }
  if (child != shown_ || !host_) {
    delete host_;
    TerminalHost::Options options;
    options.fontSize = layout_->terminalFontSize();
    options.debugContext = QStringLiteral("drawer");
    host_ = new TerminalHost(child, options, this);
    stack_->addWidget(host_);
    shown_ = child;
    runButton_ = new AgentTypedRunButton(child, host_);
    connect(child, &CockpitSession::changed, runButton_, [this](const QString& property) {
      if (property.startsWith(QLatin1String("agentTyped"))) placeRunButton();
    });
  }
  stack_->setCurrentWidget(host_);
  placeRunButton();
}

void SessionTerminalDrawer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeRunButton();
}

void SessionTerminalDrawer::placeRunButton() {
  if (!runButton_ || !host_) return;
  constexpr int kInset = 10;
  runButton_->adjustSize();
  runButton_->move(host_->width() - runButton_->width() - kInset, host_->height() - runButton_->height() - kInset);
  runButton_->raise();
}
