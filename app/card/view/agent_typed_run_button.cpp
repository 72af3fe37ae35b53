#include <QEnterEvent>
#include <QHideEvent>

#include "card/view/agent_typed_run_button.h"

#include "card/cockpit_session.h"
#include "kit/localization_manager.h"

AgentTypedRunButton::AgentTypedRunButton(CockpitSession* session, QWidget* parent)
    : QPushButton(parent), session_(session) {
  QFont small = font();
  small.setPointSize(11);
  small.setWeight(QFont::Medium);
  small.setStyleHint(QFont::Monospace, QFont::PreferDefault);
  setFont(small);
  setToolTip(localized(QStringLiteral("Terminal Agent Typed Help")));
  setContentsMargins(8, 8, 8, 8);
  connect(this, &QPushButton::clicked, this, &AgentTypedRunButton::run);
  if (session) {
    connect(session, &CockpitSession::changed, this, [this](const QString& property) {
      if (property == QLatin1String("agentTypedAt") || property == QLatin1String("agentTypedRemaining")) refresh();
    });
  }
  refresh();
}

void AgentTypedRunButton::refresh() {
  const bool open = session_ && session_->agentTypedAt();
  setVisible(open);
  if (!open) return;
  setText(QStringLiteral("\u23CE ") + localizedFormat(QStringLiteral("Terminal Agent Typed Run Countdown"),
                                                       {QString::number(session_->agentTypedRemaining())}));
}

void AgentTypedRunButton::run() {
  if (!session_) return;
  if (session_->state().kind == CockpitSession::State::Kind::running && session_->terminal())
    session_->terminal()->send(QByteArrayView("\r"));
  session_->closeAgentTypedWindow();
}

void AgentTypedRunButton::enterEvent(QEnterEvent* event) {
  setCursor(Qt::PointingHandCursor);
  QPushButton::enterEvent(event);
}

void AgentTypedRunButton::leaveEvent(QEvent* event) {
  setCursor(Qt::ArrowCursor);
  QPushButton::leaveEvent(event);
}

void AgentTypedRunButton::hideEvent(QHideEvent* event) {
  setCursor(Qt::ArrowCursor);
  QPushButton::hideEvent(event);
}
