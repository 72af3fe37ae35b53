#include "card/view/card_apply_dialog.h"

#include <QPushButton>

#include "kit/localization_manager.h"

CardApplyDialog::CardApplyDialog(QWidget* parent) : QMessageBox(parent) {
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose);
  setTextFormat(Qt::PlainText);
  // The title is always shown, also where the platform leaves message box titles out.
  setWindowTitle(localized(QStringLiteral("Cockpit Apply Confirm Title")));
  setText(localized(QStringLiteral("Cockpit Apply Confirm Title")));
  setInformativeText(localized(QStringLiteral("Cockpit Apply Confirm Body")));
  go_ = addButton(localized(QStringLiteral("Cockpit Apply Confirm Go")), QMessageBox::AcceptRole);
  later_ = addButton(localized(QStringLiteral("Cockpit Apply Confirm Later")), QMessageBox::RejectRole);
  setDefaultButton(static_cast<QPushButton*>(go_));
  setEscapeButton(later_);
  connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton* button) {
    if (button == go_ && onGo) onGo();
  });
}
