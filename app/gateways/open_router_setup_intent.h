// The process-wide request for the vault window's OpenRouter setup sheet: adding one to `token` asks
// the window to present it. Main thread.
#pragma once

#include <QObject>

class OpenRouterSetupIntent : public QObject {
  Q_OBJECT

 public:
  static OpenRouterSetupIntent& shared();
  int token() const { return token_; }
  void request();

 Q_SIGNALS:
  void tokenChanged(int token);

 private:
  int token_ = 0;
};
