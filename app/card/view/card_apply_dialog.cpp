#include "card/view/card_apply_dialog.h"

#include <QPushButton>

#include "kit/localization_manager.h"

CardApplyDialog::CardApplyDialog(QWidget* parent) : ConfirmationSheet(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setText(localized(QStringLiteral("Cockpit Apply Confirm Title")));
  setInformativeText(localized(QStringLiteral("Cockpit Apply Confirm Body")));
  go_ = addButton(localized(QStringLiteral("Cockpit Apply Confirm Go")), Role::accept);
  later_ = addButton(localized(QStringLiteral("Cockpit Apply Confirm Later")), Role::reject);
  setDefaultButton(static_cast<QPushButton*>(go_));
  setEscapeButton(later_);
  connect(this, &ConfirmationSheet::buttonClicked, this, [this](QAbstractButton* button) {
    if (button == go_ && onGo) onGo();
  });
}
