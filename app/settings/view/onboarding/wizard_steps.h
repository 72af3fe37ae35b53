// The contents of the first-run wizard's six steps, each built afresh when the wizard moves to it
// or changes language: welcome (name, tagline, language switch), terms (acceptance and usage
// metrics), permissions (four rows over the permissions centre), connect (the hook, a session in
// a folder, the command-line wrapper), tutorial (the cheat sheet and the full tutorial) and done.
// They keep no state of their own. Main thread.
#pragma once

#include <QPointer>
#include <QString>
#include <functional>

#include "settings/settings_bindings.h"

class ChannelManager;
class HookConnector;
class PermissionsCenter;
class QWidget;
class WizardFlow;

struct WizardStepParts {
  WizardFlow* flow = nullptr;
  QPointer<PermissionsCenter> center;
  QPointer<ChannelManager> channel;
  QPointer<HookConnector> connector;
  SettingsBindings::Value<UILanguage> uiLanguage;
  SettingsBindings::Value<bool> analyticsEnabled;
  // Raises the wizard's window before a permission request, so the prompt is not hidden.
  std::function<void()> raiseWizard;
  std::function<void()> openTutorial;
  QString termsURL;
  QString privacyURL;
};

namespace WizardSteps {

// The content of `step` (0 to 5; any other value is the done step).
QWidget* build(int step, const WizardStepParts& parts, QWidget* parent);

QWidget* welcome(const WizardStepParts& parts, QWidget* parent);
QWidget* terms(const WizardStepParts& parts, QWidget* parent);
QWidget* permissions(const WizardStepParts& parts, QWidget* parent);
QWidget* connect(const WizardStepParts& parts, QWidget* parent);
QWidget* tutorial(const WizardStepParts& parts, QWidget* parent);
QWidget* done(QWidget* parent);

}  // namespace WizardSteps
