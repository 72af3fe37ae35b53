#include "gateways/view/keychain_consent_alert.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "kit/localization_manager.h"

namespace KeychainConsentAlert {

KeychainConsent::Decision ask() {
  QMessageBox alert;
  alert.setIcon(QMessageBox::Information);
  alert.setWindowTitle(QCoreApplication::applicationName());
  alert.setText(localized(QStringLiteral("Keychain Alert Title")));
  alert.setInformativeText(localized(QStringLiteral("Keychain Consent Text")) + QStringLiteral("\n\n") +
                           localized(QStringLiteral("Usage Only Text")) + QStringLiteral("\n\n") +
                           localized(QStringLiteral("Refuse Keychain")));
  alert.setTextFormat(Qt::PlainText);
  QPushButton* allow = alert.addButton(localized(QStringLiteral("Allow")), QMessageBox::AcceptRole);
  alert.addButton(localized(QStringLiteral("Not Now Button")), QMessageBox::RejectRole);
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
