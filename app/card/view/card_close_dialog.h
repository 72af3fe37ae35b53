// The question before a running card goes, in the app's sheet style: sleep it, close it
// (destructive) or keep it. Window-modal, opened without a nested event loop; Return sleeps it,
// Escape keeps it. Main thread.
// The chosen callback runs on a later turn of the event loop, once the button's click has
// returned: closing the card deletes the card view, the dialog's parent, and with it the button
// box still inside its click. Once shown it tells the debug log where its buttons are
// ("card_close_question").
#pragma once

#include <functional>

#include "kit/widgets/confirmation_sheet.h"

class CardCloseDialog : public ConfirmationSheet {
  Q_OBJECT
 public:
  CardCloseDialog(const QString& displayName, bool shell, QWidget* parent);

  QAbstractButton* sleepButton() const { return sleep_; }
  QAbstractButton* closeButton() const { return close_; }
  QAbstractButton* cancelButton() const { return cancel_; }

  std::function<void()> onSleep;
  std::function<void()> onClose;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void choose(QAbstractButton* button);

  QAbstractButton* sleep_ = nullptr;
  QAbstractButton* close_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
};
