#include "shell/view/update_offer_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/localization_manager.h"

UpdateOfferDialog::UpdateOfferDialog(const QString& version, const QString& currentVersion, const QString& notes,
                                     std::function<void()> onInstall, QWidget* parent)
    : QDialog(parent), version_(version) {
  // A tray app has no window of its own to sit above: the offer stays on top until answered.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(localized(QStringLiteral("Update Available Title")));
  auto* layout = new QVBoxLayout(this);
  message_ = new QLabel(this);
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setText(localizedFormat(QStringLiteral("Update Available"), {version, currentVersion}));
  layout->addWidget(message_);
  notes_ = new QPlainTextEdit(this);
  notes_->setReadOnly(true);
  notes_->setPlainText(notes);
  notes_->setVisible(!notes.trimmed().isEmpty());
  notes_->setMinimumHeight(120);
  layout->addWidget(notes_);
  auto* buttons = new QDialogButtonBox(this);
  later_ = buttons->addButton(localized(QStringLiteral("Update Later")), QDialogButtonBox::RejectRole);
  install_ = buttons->addButton(localized(QStringLiteral("Update Install And Relaunch")), QDialogButtonBox::AcceptRole);
  install_->setDefault(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, this, [this, onInstall = std::move(onInstall)] {
    accept();
    if (onInstall) onInstall();
  });
  setMinimumWidth(420);
}
