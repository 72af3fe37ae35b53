#include "browser/view/session_advice_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "browser/session_advisor.h"
#include "kit/localization_manager.h"
#include "markdown/view/markdown_text.h"

SessionAdviceDialog::SessionAdviceDialog(SessionAdvisor* advisor, const QString& sessionName, QWidget* parent)
    : QDialog(parent), advisor_(advisor) {
  setObjectName(QStringLiteral("sessions.adviceDialog"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setWindowTitle(sessionName);
  resize(520, 420);
  auto* layout = new QVBoxLayout(this);
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  advice_ = new MarkdownText(QString(), MarkdownText::Style::prose, this);
  layout->addWidget(advice_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  connect(advisor_, &SessionAdvisor::stateChanged, this, &SessionAdviceDialog::showState);
  showState();
}

void SessionAdviceDialog::showState() {
  if (!advisor_) return;
  const SessionAdvisor::State& state = advisor_->state();
  const bool ready = state.kind == SessionAdvisor::State::Kind::ready;
  status_->setVisible(!ready);
  advice_->setVisible(ready);
  if (ready) advice_->setText(state.text);
  if (state.kind == SessionAdvisor::State::Kind::running) status_->setText(localized(QStringLiteral("Session Advice Running")));
  if (state.kind == SessionAdvisor::State::Kind::failed) status_->setText(state.text);
}
