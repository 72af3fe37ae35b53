// The vault window: a fixed 760×540 top-level window with minimise and close buttons around the
// vault view. Closing (its ×, Escape or Ctrl+W) hides it (the controller keeps it) and ends the view's unlock window; it
// holds the dock presence while shown.
#pragma once

#include <QWidget>

class EnvVaultView;

class EnvVaultWindow : public QWidget {
  Q_OBJECT

 public:
  explicit EnvVaultWindow(EnvVaultView* view);
  EnvVaultView* view() const { return view_; }
  // Centres the window, by its frame, on the available area of the screen under `pointer`,
  // else the primary screen, else the first.
  void centerOnScreenAt(const QPoint& pointer);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  EnvVaultView* view_;
};
