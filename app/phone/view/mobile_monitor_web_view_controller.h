// Shows the phone monitor page on this computer. This build has no embedded web engine, so the
// page (its address already carrying "embed=1") opens in the user's default browser; an address
// that is not a plain http one on a host is refused and only logged. Main thread only.
#pragma once

#include <QString>

class MobileMonitorWebViewController {
 public:
  void show(const QString& address);
  // How many addresses went to the browser (for the running app's diagnostics).
  int opened() const { return opened_; }

 private:
  int opened_ = 0;
};
