// The end of the first run and the phone page's address inside the app. Main thread only.
#pragma once

#include <QString>
#include <functional>

namespace FirstRun {

inline const QString kOnboardingCompleted = QStringLiteral("onboardingCompleted");
inline const QString kTermsAccepted = QStringLiteral("termsAccepted");

// Stores "onboardingCompleted" true, then runs `recordInstall` (the analytics' install report)
// only when the terms were accepted ("termsAccepted").
void completeOnboarding(const std::function<void()>& recordInstall);

}  // namespace FirstRun

namespace MobileMonitorAddress {

// The page address with the item "embed=1" appended to its query, which lays the phone page out for
// the panel inside the app. An "embed" item already there stays, whatever its value; every other
// item stays as it is; an address that cannot be taken apart is returned as it came.
QString embedded(const QString& address);

}  // namespace MobileMonitorAddress
