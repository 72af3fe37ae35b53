#include "gateways/keychain_consent.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include "kit/localization_manager.h"

namespace KeychainConsent {
namespace {

bool g_asking = false;

// The alert: the first button allows, anything else (the second button, closing it) refuses.
Decision ask() {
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
  // A tray app has no window in front: bring the question there before it waits.
  alert.show();
  alert.raise();
  alert.activateWindow();
  alert.exec();
  return alert.clickedButton() == allow ? Decision::granted : Decision::denied;
}

}  // namespace

QString rawValue(Decision decision) {
  return decision == Decision::granted ? QStringLiteral("granted") : QStringLiteral("denied");
}

std::optional<Decision> decisionFromRawValue(const QString& text) {
  if (text == QLatin1String("granted")) return Decision::granted;
  if (text == QLatin1String("denied")) return Decision::denied;
  return std::nullopt;
}

std::optional<Decision> storedDecision() {
  const QSettings settings;
  const QVariant value = settings.value(settingsKey);
  if (!value.isValid()) return std::nullopt;
  return decisionFromRawValue(value.toString());
}

void store(Decision decision) {
  QSettings settings;
  settings.setValue(settingsKey, rawValue(decision));
  settings.sync();
}

bool ensureGranted() {
  if (const auto stored = storedDecision()) return *stored == Decision::granted;
  if (g_asking) return false;
  g_asking = true;
  const Decision answer = ask();
  store(answer);
  g_asking = false;
  return answer == Decision::granted;
}

}  // namespace KeychainConsent
