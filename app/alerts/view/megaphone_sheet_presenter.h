// Presents the notification channels sheet over a window while the window watch asks for it
// (`configSheetRequested`): a new window-modal sheet each time the flag turns true, closed when it
// turns false; any dismissal of the sheet clears the flag. The sheet's close button clears it too.
//
// Main thread only. Holds the watch, the usage store and the host weakly.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class MegaphoneSheet;
class UsageStore;
class WindowWatch;
class QWidget;

class MegaphoneSheetPresenter : public QObject {
  Q_OBJECT
 public:
  // `usage` gives the usage store at the moment the sheet opens (the window receives it late).
  MegaphoneSheetPresenter(QWidget* host, WindowWatch* watch, std::function<UsageStore*()> usage);

  MegaphoneSheet* sheet() const;

 private:
  void follow();

  QPointer<QWidget> host_;
  QPointer<WindowWatch> watch_;
  std::function<UsageStore*()> usage_;
  QPointer<MegaphoneSheet> sheet_;
};
