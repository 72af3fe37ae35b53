// The question before a card restarts so that changed vaults or model take effect: restart now,
// or later (the cancel role, which Escape takes), in the app's sheet style. Window-modal, opened
// without a nested loop.
#pragma once

#include <functional>

#include "kit/widgets/confirmation_sheet.h"

class CardApplyDialog : public ConfirmationSheet {
  Q_OBJECT
 public:
  explicit CardApplyDialog(QWidget* parent);

  QAbstractButton* goButton() const { return go_; }
  QAbstractButton* laterButton() const { return later_; }

  std::function<void()> onGo;

 private:
  QAbstractButton* go_ = nullptr;
  QAbstractButton* later_ = nullptr;
};
