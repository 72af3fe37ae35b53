// The conversation model's block on the Claude Code card: the picker of the four models (stored
// under "captureApiModel", "claude-haiku-4-5" while nothing is stored), "Test Model" (disabled
// while a test runs) and the test's status line. A stored identifier outside the four selects no
// entry and is tested unchanged. Main thread.
#pragma once

#include <QPointer>
#include <QWidget>

class ModelProbe;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class SettingsSymbol;

class ModelBlock : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kModelKey = QStringLiteral("captureApiModel");
  static inline const QString kDefaultModel = QStringLiteral("claude-haiku-4-5");

  ModelBlock(ModelProbe& probe, QWidget* parent = nullptr);

  // The stored identifier, or the default.
  static QString chosenModel();

  QComboBox* picker() const { return picker_; }
  QPushButton* testButton() const { return test_; }
  // The status line's text ("" while it shows nothing).
  QString statusText() const;
  bool spinnerShown() const;

 private:
  void choose(int index);
  void showStatus();

  QPointer<ModelProbe> probe_;
  QComboBox* picker_ = nullptr;
  QPushButton* test_ = nullptr;
  QProgressBar* spinner_ = nullptr;
  SettingsSymbol* mark_ = nullptr;
  QLabel* status_ = nullptr;
};
