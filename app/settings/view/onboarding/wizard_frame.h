// The first-run wizard's frame, fixed at 560 × 604: the progress row of six capsules and its
// caption, the scrolling content of the current step, and the footer with Back, Skip and the
// primary button. It follows the flow's step and the interface language, rebuilding its texts and
// the step's content at once while the step stays; it asks for a permissions refresh each time it
// comes on screen. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "settings/view/onboarding/wizard_steps.h"

class QLabel;
class QPushButton;
class QScrollArea;
class WizardFlow;
class WizardProgress;

class WizardFrame : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 560;
  static constexpr int kHeight = 604;

  WizardFrame(WizardFlow& flow, WizardStepParts parts, QWidget* parent = nullptr);

  // Runs when Finish is pressed on the last step.
  std::function<void()> onFinish;

  WizardFlow& flow() const { return flow_; }
  QWidget* content() const { return content_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* skipButton() const { return skip_; }
  QPushButton* primaryButton() const { return primary_; }
  QLabel* caption() const { return caption_; }
  WizardProgress* progress() const { return progress_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* buildProgress();
  QWidget* buildFooter();
  void rebuild();
  void refreshFooter();
  void pressPrimary();

  WizardFlow& flow_;
  WizardStepParts parts_;
  WizardProgress* progress_ = nullptr;
  QLabel* caption_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QPointer<QWidget> content_;
  QPushButton* back_ = nullptr;
  QPushButton* skip_ = nullptr;
  QPushButton* primary_ = nullptr;
};
