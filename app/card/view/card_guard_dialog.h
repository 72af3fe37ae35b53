// The question a supervised card asks before a held submit goes out: what running it now costs
// against leaving the prompt cache untouched. "Guard Run Anyway" sends the held line; "Session
// Drop Cancel" (also Escape and any other dismissal) drops the question and leaves the typed line
// unsent in the agent's input. A window-modal sheet, opened without a nested event loop.
#pragma once

#include <functional>

#include "kit/widgets/confirmation_sheet.h"
#include "tendrel/tendrel_guard_prompt.h"

class CardGuardDialog : public ConfirmationSheet {
  Q_OBJECT
 public:
  CardGuardDialog(const TendrelGuardPrompt& prompt, QWidget* parent);

  // The title by the held command; "Guard Title Cold" for an ordinary message to a cold cache.
  static QString guardTitle(const TendrelGuardPrompt& prompt);
  // The cost sentence, or why there is none.
  static QString guardMessage(const TendrelGuardPrompt& prompt);

  // Shows another prompt in the open dialog.
  void setPrompt(const TendrelGuardPrompt& prompt);

  QAbstractButton* runButton() const { return run_; }
  QAbstractButton* cancelButton() const { return cancel_; }

  std::function<void()> onRun;

 private:
  QAbstractButton* run_ = nullptr;
  QAbstractButton* cancel_ = nullptr;
};
