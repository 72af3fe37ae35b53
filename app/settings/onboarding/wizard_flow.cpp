#include "settings/onboarding/wizard_flow.h"

#include <QSettings>
#include <algorithm>

#include "kit/settings_values.h"

WizardFlow::WizardFlow(QObject* parent) : QObject(parent) {}

QString WizardFlow::nameKey(int step) {
  static const QString keys[kTotal] = {QStringLiteral("Welcome"),     QStringLiteral("Terms"),
                                       QStringLiteral("Permissions"), QStringLiteral("Claude Code"),
                                       QStringLiteral("Tutorial"),    QStringLiteral("Done")};
  return keys[std::clamp(step, 0, kTotal - 1)];
}

WizardFlow::Capsule WizardFlow::capsule(int index) const {
  if (index == step_) return Capsule::current;
  return index < step_ ? Capsule::passed : Capsule::ahead;
}

bool WizardFlow::showsSkip() const { return current() == Step::connect || current() == Step::tutorial; }

QString WizardFlow::primaryKey() const {
  if (step_ == 0) return QStringLiteral("Get Started");
  if (step_ == kTotal - 1) return QStringLiteral("Finish");
  return QStringLiteral("Next");
}

bool WizardFlow::primaryEnabled() const { return current() != Step::terms || termsAccepted(); }

bool WizardFlow::termsAccepted() const { return SettingsValues::readBool(QSettings(), kTermsAccepted, false); }

void WizardFlow::setTermsAccepted(bool accepted) {
  if (accepted == termsAccepted()) return;
  QSettings settings;
  settings.setValue(kTermsAccepted, accepted);
  settings.sync();
  Q_EMIT termsAcceptedChanged(accepted);
}

WizardFlow::Primary WizardFlow::primary() {
  if (step_ == kTotal - 1) return Primary::finish;
  if (!primaryEnabled()) return Primary::ignored;
  advance();
  return Primary::advanced;
}

void WizardFlow::advance() { moveTo(std::min(step_ + 1, kTotal - 1)); }

void WizardFlow::back() { moveTo(std::max(step_ - 1, 0)); }

void WizardFlow::moveTo(int step) {
  if (step == step_) return;
  step_ = step;
  Q_EMIT stepChanged(step_);
}
