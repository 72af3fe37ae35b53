#include "kit/widgets/password_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/localization_manager.h"

namespace {

QLabel* dialogLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

PasswordDialog::PasswordDialog(const QString& reason, const QString& loginName, QWidget* parent) : QDialog(parent) {
  setWindowTitle(localized(QStringLiteral("Password Dialog Title")));
  // Wide enough that the window manager's title bar, with its buttons, shows the whole title.
  setMinimumWidth(std::max(kMinimumWidth, fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarButtons));
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(dialogLabel(reason, this));
  layout->addWidget(dialogLabel(printfFormat(localized(QStringLiteral("Password Dialog User")), {loginName}), this));
  field_ = new QLineEdit(this);
  field_->setEchoMode(QLineEdit::Password);
  field_->setObjectName(QStringLiteral("passwordField"));
  layout->addWidget(field_);
  error_ = dialogLabel(QString(), this);
  error_->setObjectName(QStringLiteral("passwordError"));
  error_->hide();
  layout->addWidget(error_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cancel_ = new QPushButton(localized(QStringLiteral("Password Dialog Cancel")), this);
  ok_ = new QPushButton(localized(QStringLiteral("Password Dialog OK")), this);
  ok_->setDefault(true);
  buttons->addWidget(cancel_);
  buttons->addWidget(ok_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &PasswordDialog::submit);
  connect(cancel_, &QPushButton::clicked, this, [this] { finish(false, cancelText()); });
  field_->setFocus();
}

QString PasswordDialog::cancelText() { return localized(QStringLiteral("Password Dialog Cancelled")); }

void PasswordDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    if (!checking_) submit();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    if (!checking_) finish(false, cancelText());
    return;
  }
  QDialog::keyPressEvent(event);
}

void PasswordDialog::closeEvent(QCloseEvent* event) {
  if (checking_) {
    event->ignore();
    return;
  }
  finish(false, cancelText());
  QDialog::closeEvent(event);
}

void PasswordDialog::submit() {
  if (checking_ || done_ || !checker_) return;
  const QString password = field_->text();
  field_->clear();
  setChecking(true);
  QPointer<PasswordDialog> self(this);
  checker_(password, [self](bool success, const QString& error) {
    if (!self || self->done_) return;
    self->setChecking(false);
    if (success) return self->finish(true, std::nullopt);
    if (++self->tries_ >= maxTries) return self->finish(false, error);
    self->error_->setText(error);
    self->error_->show();
    self->field_->setFocus();
  });
}

void PasswordDialog::setChecking(bool checking) {
  checking_ = checking;
  field_->setEnabled(!checking);
  ok_->setEnabled(!checking);
  cancel_->setEnabled(!checking);
}

void PasswordDialog::finish(bool success, const std::optional<QString>& error) {
  if (done_) return;
  done_ = true;
  if (onDone_) onDone_(success, error);
  success ? accept() : reject();
}
