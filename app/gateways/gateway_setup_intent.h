// The process-wide request for the vault window's gateway vault setup sheet: adding one to `token` asks
// the window to present it. Main thread.
#pragma once

#include <QObject>

class GatewaySetupIntent : public QObject {
  Q_OBJECT

 public:
  static GatewaySetupIntent& shared();
  int token() const { return token_; }
  void request();

 Q_SIGNALS:
  void tokenChanged(int token);

 private:
  int token_ = 0;
};
