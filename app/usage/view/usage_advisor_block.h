// The dashboard's advisor row under its divider: the pitch with its subline (the cost warning, or
// the last failure as plain text in the deny colour, at most two lines), the picker of the model
// that writes the advice, and one control by the advisor's state: "Advisor Action", the spinner
// with "Advisor Running", "Advisor Show" or "Advisor Retry". The picker lists the four models,
// writes the chosen one's id to "usageAdvisorApiModel" at once, shows "Haiku 4.5" for a stored
// id that is none of them (what the advisor then sends) without rewriting it, and is disabled
// while the advisor runs. Main thread.
#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class UsageAdvisor;

class UsageAdvisorBlock : public QWidget {
  Q_OBJECT
 public:
  UsageAdvisorBlock(UsageAdvisor& advisor, QWidget* parent = nullptr);

  // Asks for advice (not forced); "Advisor Action" and "Advisor Retry" call it.
  std::function<void()> onRun;
  // "Advisor Show" calls it.
  std::function<void()> onShow;

  QLabel* subline() const { return subline_; }
  // The button in force, or none while the advisor runs.
  QPushButton* button() const;
  QWidget* runningRow() const { return running_; }
  QComboBox* modelPicker() const { return picker_; }

 private:
  QComboBox* buildModelPicker(QWidget* parent);
  void refresh();

  UsageAdvisor& advisor_;
  QLabel* subline_ = nullptr;
  QPushButton* pill_ = nullptr;
  QWidget* running_ = nullptr;
  QComboBox* picker_ = nullptr;
};
