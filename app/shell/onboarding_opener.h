// The first-run wizard and the tutorial shown over the container's parts: the wizard queued at
// start-up while "onboardingCompleted" is not true, the tutorial from the tray menu and from the
// wizard. Main thread.
#pragma once

class AppContainer;

namespace OnboardingOpener {

// On the next turn, unless onboarding was completed (a typed read: anything but true counts as
// not completed), shows the wizard.
void openWizardUnlessCompleted(AppContainer& container);
void openWizard(AppContainer& container);
void openTutorial(AppContainer& container);

}  // namespace OnboardingOpener
