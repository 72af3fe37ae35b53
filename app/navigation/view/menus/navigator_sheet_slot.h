// One presentation field of the navigator: at most one window-modal dialog at a time, opened with
// open() (never exec()) over the window. Showing another dialog replaces the one shown without
// running the old one's `onClosed`; any close of the shown dialog (its buttons, Escape, the
// window's close, `dismiss`) runs its `onClosed` once, which clears the field. Main thread only;
// the dialog is deleted once closed.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QDialog;
class QWidget;

class NavigatorSheetSlot : public QObject {
  Q_OBJECT
 public:
  explicit NavigatorSheetSlot(QWidget* window, QObject* parent = nullptr);
  ~NavigatorSheetSlot() override;

  // Takes `dialog` (parented to the window) and opens it.
  void show(QDialog* dialog, std::function<void()> onClosed);
  // Closes the shown dialog and runs its `onClosed`.
  void dismiss();
  QDialog* shown() const { return dialog_; }

 private:
  // Closes the shown dialog; the `onClosed` it had, none when nothing was shown.
  std::function<void()> takeDown();

  QPointer<QWidget> window_;
  QPointer<QDialog> dialog_;
  std::function<void()> onClosed_;
};
