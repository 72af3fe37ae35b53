// The "launch at login" setting: mirrors the autostart entry, read from it when made. The setter
// signals only on a real change; writing the entry (and flipping the value back when the entry
// refuses the change) is wired by the owner to the signal. A flip-back happens inside the first
// change's signal, so the signal carries no value: a listener reads launchAtLogin(), which is
// the entry's state once the signal ends. Main thread.
#pragma once

#include <QObject>

class LoginItemSetting : public QObject {
  Q_OBJECT
 public:
  explicit LoginItemSetting(QObject* parent = nullptr);

  bool launchAtLogin() const { return launchAtLogin_; }
  void setLaunchAtLogin(bool value);

 Q_SIGNALS:
  void launchAtLoginChanged();

 private:
  bool launchAtLogin_;
};
