// Owner of the one first-run wizard window. The first show builds the window (title set once,
// fixed size, centred on the first screen's work area) and its flow; a later show reuses both.
// Every show refreshes the permissions centre, holds the "wizard" Dock holder and brings the
// window forward, again on the next turn. Any close of the window completes onboarding and drops
// the holder. Main thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "settings/view/onboarding/wizard_steps.h"

class WizardFlow;
class WizardFrame;
class WizardWindow;

class WizardWindowController : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    WizardStepParts steps;
    // Stores that onboarding is done (and reports the install once the terms were accepted).
    std::function<void()> completeOnboarding;
  };

  explicit WizardWindowController(QObject* parent = nullptr);
  ~WizardWindowController() override;

  void show(Parts parts);

  WizardWindow* window() const;
  WizardFrame* frame() const;
  int closeObservers() const { return closeObservers_; }

 private:
  void build(Parts parts);
  void place();
  void bringForward();

  QPointer<WizardWindow> window_;
  QPointer<WizardFrame> frame_;
  WizardFlow* flow_ = nullptr;
  int closeObservers_ = 0;
};
