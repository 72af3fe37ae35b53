// The first-run wizard's top-level window: titled and closable, neither resizable nor
// minimisable. It is a plain window rather than a dialog, so Escape closes nothing, while the
// title bar's close, Ctrl+W and Finish all end in one close event, which `onClose` hears. A Return
// that nothing inside took presses the footer's primary button, the window's default.
// Main thread.
#pragma once

#include <QWidget>
#include <functional>

class WizardWindow : public QWidget {
  Q_OBJECT
 public:
  explicit WizardWindow(QWidget* parent = nullptr);

  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
};
