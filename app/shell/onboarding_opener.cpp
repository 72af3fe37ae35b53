#include "shell/onboarding_opener.h"

#include <QPointer>
#include <QSettings>
#include <QTimer>

#include "bridge/launch/channel_manager.h"
#include "decisions/hook_connector.h"
#include "kit/settings_values.h"
#include "settings/permissions_center.h"
#include "settings/view/onboarding/tutorial_window_controller.h"
#include "settings/view/onboarding/wizard_window_controller.h"
#include "shell/actions/first_run.h"
#include "shell/app_container.h"
#include "shell/container_settings_bindings.h"

namespace OnboardingOpener {

void openWizardUnlessCompleted(AppContainer& container) {
  if (SettingsValues::readBool(QSettings(), FirstRun::kOnboardingCompleted, false)) return;
  QTimer::singleShot(0, &container, [container = QPointer<AppContainer>(&container)] {
    if (container) openWizard(*container);
  });
}

void openWizard(AppContainer& container) {
  const SettingsBindings bindings = containerSettingsBindings(container);
  WizardStepParts steps;
  steps.center = container.permissionsCenter();
  steps.channel = container.channel();
  steps.connector = container.hookConnector();
  steps.uiLanguage = bindings.uiLanguage;
  steps.analyticsEnabled = bindings.analyticsEnabled;
  steps.openTutorial = [container = QPointer<AppContainer>(&container)] {
    if (container) openTutorial(*container);
  };
  steps.termsURL = QStringLiteral(AMBREL_TERMS_URL);
  steps.privacyURL = QStringLiteral(AMBREL_PRIVACY_URL);
  container.wizardWindow()->show({std::move(steps), [container = QPointer<AppContainer>(&container)] {
                                    if (container) container->completeOnboarding();
                                  }});
}

void openTutorial(AppContainer& container) { container.tutorialWindow()->show(); }

}  // namespace OnboardingOpener
