// The app's only way to the product-analytics client. The client is configured once per process,
// and only when the build carries a project key and a host. Nothing is sent while the user's switch
// ("analyticsEnabled", off until turned on) is off: the launch and install events go out only
// while it is on, the opt-in event right after it was turned on and the opt-out event right
// before it goes off. The install event is recorded once per installation ("installReported").
// The privacy text shipped with the app says the same (resources/texts/). Main thread.
#pragma once

#include <QObject>

#include "kit/analytics/analytics_build_info.h"
#include "kit/analytics/analytics_client.h"

class Analytics : public QObject {
  Q_OBJECT
 public:
  static Analytics& shared();
  explicit Analytics(AnalyticsBuildInfo info, QObject* parent = nullptr);

  // Configures the client once, when the build has a real key and a host.
  void activate();
  // Off: "analytics_opt_out" goes out while the switch is still on, then false is stored.
  // On: true is stored, then "analytics_opt_in" goes out. Either event goes out only once the
  // terms were accepted ("termsAccepted"); the choice is stored either way. The same value again
  // does nothing; a change is signalled after it was stored and sent.
  void setEnabled(bool enabled);
  // "app_installed" once per installation, while the switch is on: the flag is stored before the
  // event is handed over.
  void recordInstall();
  // "app_launched", when the terms were accepted ("termsAccepted"), the switch is on and the client
  // is configured.
  void recordLaunch();

  bool didSetup() const { return didSetup_; }
  bool isEnabled() const { return isEnabled_; }
  AnalyticsClient& client() { return client_; }
  // "1.4.0 (112)"; "?" for a missing part.
  QString appVersion() const;

 Q_SIGNALS:
  void enabledChanged(bool enabled);

 private:
  AnalyticsBuildInfo info_;
  AnalyticsClient client_;
  bool didSetup_ = false;
  bool isEnabled_ = false;
};
