#include "browser/view/session_compose_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "browser/session_card_texts.h"
#include "browser/session_prompt_builder.h"
#include "browser/socket_job.h"
#include "kit/debug_log.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/toaster.h"
#include "live/session_messenger.h"
#include "kit/text/outside_text.h"

namespace {

QLabel* composeLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

SessionComposeSheet::SessionComposeSheet(DropPair pair, QWidget* parent) : QDialog(parent), pair_(std::move(pair)) {
  setObjectName(QStringLiteral("sessions.composeSheet"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowModality(Qt::WindowModal);
  setFixedWidth(420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->setSpacing(12);
  const QString target = OutsideText::oneLine(pair_.target.displayName(), 200);
  QLabel* title = composeLabel(localizedFormat(QStringLiteral("Session Drop Title"), {target}), this);
  title->setFont(DisplayFonts::system(13, QFont::DemiBold));
  layout->addWidget(title);
  QLabel* chip = composeLabel(QStringLiteral("@ ") + OutsideText::oneLine(pair_.origin.displayName(), 200), this);
  chip->setFont(DisplayFonts::system(11, QFont::Medium));
  chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 4px 8px; }")
                          .arg(Theme::Colors::accent().name(), Theme::withOpacity(Theme::Colors::accent(), 0.14).name(QColor::HexArgb)));
  layout->addWidget(chip, 0, Qt::AlignLeft);
  editor_ = new QPlainTextEdit(this);
  editor_->setObjectName(QStringLiteral("sessions.composeEditor"));
  editor_->setFont(DisplayFonts::system(12));
  editor_->setFixedHeight(110);
  layout->addWidget(editor_);
  error_ = composeLabel(QString(), this);
  error_->setObjectName(QStringLiteral("sessions.composeError"));
  error_->setWordWrap(true);
  error_->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(Theme::Colors::deny().name()));
  error_->hide();
  layout->addWidget(error_);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* cancel = new QPushButton(localized(QStringLiteral("Session Drop Cancel")), this);
  cancel->setAutoDefault(false);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(cancel);
  send_ = new QPushButton(localized(QStringLiteral("Session Drop Send")), this);
  send_->setObjectName(QStringLiteral("sessions.composeSend"));
  send_->setAutoDefault(false);
  connect(send_, &QPushButton::clicked, this, &SessionComposeSheet::send);
  row->addWidget(send_);
  layout->addLayout(row);
  connect(editor_, &QPlainTextEdit::textChanged, this, &SessionComposeSheet::showSendable);
  showSendable();
  setWindowTitle(title->text());
  QTimer::singleShot(0, editor_, [editor = editor_] { editor->setFocus(); });
}

void SessionComposeSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QTimer::singleShot(0, this, [this] {
    const QPoint at = send_->mapToGlobal(send_->rect().center());
    const QPoint editor = editor_->mapToGlobal(editor_->rect().center());
    DebugLog::event(QStringLiteral("sessions_compose"), {{QStringLiteral("send"), QStringLiteral("%1,%2").arg(at.x()).arg(at.y())},
                                                         {QStringLiteral("editor"), QStringLiteral("%1,%2").arg(editor.x()).arg(editor.y())}});
  });
}

void SessionComposeSheet::showSendable() {
  send_->setEnabled(!sending_ && !editor_->toPlainText().trimmed().isEmpty());
  send_->setText(localized(sending_ ? QStringLiteral("Session Drop Sending") : QStringLiteral("Session Drop Send")));
}

void SessionComposeSheet::send() {
  if (sending_ || editor_->toPlainText().trimmed().isEmpty()) return;
  if (!pair_.target.live) {
    error_->setText(localized(QStringLiteral("Session Not Addressable Help")));
    error_->show();
    return;
  }
  const QString message = SessionPromptBuilder::build(pair_.origin, editor_->toPlainText());
  const LiveSession target = *pair_.target.live;
  sending_ = true;
  showSendable();
  SocketJob::run<std::optional<QString>>(
      [message, target]() -> std::optional<QString> {
        const SessionMessenger::Result failure = SessionMessenger::send(message, target, true);
        return failure ? std::optional(failure->text()) : std::nullopt;
      },
      this, [this](std::optional<QString> failure) { finish(failure); });
}

void SessionComposeSheet::finish(const std::optional<QString>& failure) {
  sending_ = false;
  showSendable();
  // A sheet closed meanwhile says nothing.
  if (!isVisible()) return;
  const QString target = OutsideText::oneLine(pair_.target.displayName(), 200);
  if (failure) {
    DebugLog::event(QStringLiteral("sessions_send_failed"),
                    {{QStringLiteral("alvo"), pair_.target.sessionId}, {QStringLiteral("erro"), *failure}});
    error_->setText(localizedFormat(QStringLiteral("Session Send Failed"), {target}));
    error_->show();
    return;
  }
  Toaster::shared().show(localizedFormat(QStringLiteral("Session Sent"), {target}), Toaster::Style::success);
  accept();
}
