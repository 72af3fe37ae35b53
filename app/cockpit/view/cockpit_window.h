// The cockpit's top-level window: a plain titled window (no menu bar) whose close only hides it.
// It reports what the controller records: closing, minimising, activation changes and whether
// the system shows it, and keeps its frame in the settings whenever it moves or resizes.
#pragma once

#include <QWidget>
#include <functional>

class CockpitWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CockpitWindow(QWidget* parent = nullptr);

  std::function<void()> onWillClose;
  // The window was minimised, shown again, activated or deactivated.
  std::function<void()> onStateChange;

  // Whether the window is shown and not minimised.
  bool isShownOnScreen() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void saveFrame();
};
