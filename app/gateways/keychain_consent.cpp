#include "gateways/keychain_consent.h"

#include <QSettings>
#include <utility>

namespace KeychainConsent {
namespace {

bool g_asking = false;
bool g_heldBack = false;

Ask& installedAsk() {
  static Ask ask;
  return ask;
}

std::function<bool()>& installedHold() {
  static std::function<bool()> held;
  return held;
}

}  // namespace

void setAsk(Ask ask) { installedAsk() = std::move(ask); }

void setHeld(std::function<bool()> held) { installedHold() = std::move(held); }

bool takeHeldBack() { return std::exchange(g_heldBack, false); }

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
  // A copy: the alert's event loop may run anything, a new installation too.
  const Ask ask = installedAsk();
  return ensureGranted(ask);
}

void forgetDenial() {
  if (storedDecision() != Decision::denied) return;
  QSettings settings;
  settings.remove(settingsKey);
  settings.sync();
}

bool ensureGranted(const Ask& given) {
  if (const auto stored = storedDecision()) return *stored == Decision::granted;
  const Ask ask = given;
  if (g_asking || !ask) return false;
  if (const auto& held = installedHold(); held && held()) {
    g_heldBack = true;
    return false;
  }
  g_asking = true;
  const Decision answer = ask();
  store(answer);
  g_asking = false;
  return answer == Decision::granted;
}

}  // namespace KeychainConsent
