#include "card/view/card_close_dialog.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>

#include "kit/localization_manager.h"
#include "kit/text/outside_text.h"
#include "kit/widgets/control_log.h"

CardCloseDialog::CardCloseDialog(const QString& displayName, bool shell, QWidget* parent) : ConfirmationSheet(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  const QString suffix = shell ? QStringLiteral(" Shell") : QString();
  setText(localizedFormat(QStringLiteral("Cockpit Close Confirm Title"), {OutsideText::oneLine(displayName)}));
  setInformativeText(localized(QStringLiteral("Session Sleep Confirm Message") + suffix));
  sleep_ = addButton(localized(QStringLiteral("Session Sleep Confirm Action") + suffix), Role::accept);
  close_ = addButton(localized(QStringLiteral("Cockpit Close Confirm Action") + suffix), Role::destructive);
  cancel_ = addButton(localized(QStringLiteral("Session Drop Cancel")), Role::reject);
  setDefaultButton(static_cast<QPushButton*>(sleep_));
  setEscapeButton(cancel_);
  connect(this, &ConfirmationSheet::buttonClicked, this, &CardCloseDialog::choose);
}

void CardCloseDialog::showEvent(QShowEvent* event) {
  ConfirmationSheet::showEvent(event);
  // Where its buttons are, for a desktop test that answers it as a person does.
  ControlLog::whenLaidOut(this, QStringLiteral("card_close_question"),
                          {{QStringLiteral("sleep"), sleep_}, {QStringLiteral("close"), close_}, {QStringLiteral("cancel"), cancel_}});
}

void CardCloseDialog::choose(QAbstractButton* button) {
  const std::function<void()> chosen = button == sleep_ ? onSleep : button == close_ ? onClose : nullptr;
  // Posted to the application object, which outlives the dialog: the dialog deletes itself once
  // closed, possibly before the choice runs.
  if (chosen) QTimer::singleShot(0, QCoreApplication::instance(), chosen);
}
