#include "gateways/view/keychain_consent_alert.h"

#include <QPushButton>

#include "kit/localization_manager.h"
#include "kit/widgets/confirmation_sheet.h"

namespace KeychainConsentAlert {

KeychainConsent::Decision ask() {
  ConfirmationSheet alert;
  alert.setText(localized(QStringLiteral("Keychain Alert Title")));
  alert.setInformativeText(localized(QStringLiteral("Keychain Consent Text")) + QStringLiteral("\n\n") +
                           localized(QStringLiteral("Usage Only Text")) + QStringLiteral("\n\n") +
                           localized(QStringLiteral("Refuse Keychain")));
  QPushButton* allow = alert.addButton(localized(QStringLiteral("Allow")), ConfirmationSheet::Role::accept);
  alert.addButton(localized(QStringLiteral("Not Now Button")), ConfirmationSheet::Role::reject);
  alert.setDefaultButton(allow);
  // A tray app has no window in front, and its own floating panels (the usage dashboard) stay on
  // top of everything: the question goes in their layer, raised and active, before it waits.
  alert.setWindowFlag(Qt::WindowStaysOnTopHint);
  alert.show();
  alert.raise();
  alert.activateWindow();
  alert.exec();
  return alert.clickedButton() == allow ? KeychainConsent::Decision::granted : KeychainConsent::Decision::denied;
}

void install() { KeychainConsent::setAsk(&ask); }

}  // namespace KeychainConsentAlert
