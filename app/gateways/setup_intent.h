// A process-wide request for one of the vault window's setup sheets: adding one to `token` asks
// the window to present it. Main thread.
#pragma once

#include <QObject>

class SetupIntent : public QObject {
  Q_OBJECT

 public:
  int token() const { return token_; }
  void request();

 Q_SIGNALS:
  void tokenChanged(int token);

 private:
  int token_ = 0;
};
