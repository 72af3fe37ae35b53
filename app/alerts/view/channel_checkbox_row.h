// One channel's row in the bell's popover and in the channels sheet: a check box labelled with the
// channel, an optional help line under the label, and an optional test button at the end that
// reads "Megaphone Testing" and is disabled while its test runs, disabled too while a test cannot
// be made. The box shows what its owner sets (`setOn`); a click only tells the owner
// (`onToggle`), whose model answers with the state to show. While the row waits for an answer
// (`setWaiting`) the box is disabled and its label reads "Megaphone Testing".
//
// Main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;

class ChannelCheckboxRow : public QWidget {
  Q_OBJECT
 public:
  ChannelCheckboxRow(const QString& titleKey, const std::optional<QString>& helpKey, bool withTest,
                     QWidget* parent = nullptr);

  std::function<void(bool on)> onToggle;
  std::function<void()> onTest;

  void setOn(bool on);
  bool isOn() const;
  void setWaiting(bool waiting);
  void setTestEnabled(bool enabled);
  void setTesting(bool testing);

  // A plain text button in the accent colour at 10.5 points, greyed while disabled: the rows' test
  // buttons, the sheet's link button and the popover's settings link.
  static void styleTextButton(QPushButton* button);

  QCheckBox* box() const { return box_; }
  QLabel* help() const { return help_; }
  QPushButton* testButton() const { return test_; }

 private:
  void paintTest();

  QString title_;
  QCheckBox* box_ = nullptr;
  QLabel* help_ = nullptr;
  QPushButton* test_ = nullptr;
  bool testEnabled_ = true;
  bool testing_ = false;
};
