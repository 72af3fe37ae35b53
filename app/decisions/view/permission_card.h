// The card of a permission request: the header, where and what the agent wants to run (plain
// text), the command, the denylist warning, the four numbered answers and the feedback row. It
// keeps no state of its own: the view hands it what to show and acts on its callbacks.
#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "gestures/gesture_kind.h"
#include "decisions/view/row_spec.h"
#include "decisions/decision.h"
#include "decisions/pending_decision.h"
#include "kit/theme.h"

class CommandBlock;
class EditPreviewBlock;
class HeaderBar;
class OptionRow;
class PermissionFeedbackRow;

class PermissionCard : public QWidget {
  Q_OBJECT
 public:
  // Everything the card draws from.
  struct State {
    PendingDecision decision;
    std::optional<QString> blockedPattern;
    bool hookConnected = true;
    GestureKind holdingGesture = GestureKind::none;
    double holdProgress = 0;
    std::optional<int> keyHoldOptionIndex;
    double keyHoldProgress = 0;
    GestureKind lastGesture = GestureKind::none;
    bool cameraRunning = false;
    qsizetype pendingCount = 1;
  };

  explicit PermissionCard(QWidget* parent = nullptr);

  void setState(const State& state);
  const State& state() const { return state_; }

  // The answer of the held gesture, if a hold is in progress.
  static std::optional<Decision> permHoldingDecision(const State& state);
  // The decision a pose stands for (thumbs up or one: allow; two: allow always; thumbs down or
  // three: deny; four: pass).
  static std::optional<Decision> decisionFor(GestureKind gesture);
  static QList<RowSpec> rowSpecs(const State& state);
  // The "always allow" row's second line: the rule that will be kept, or that none can be.
  static QString keptRuleSubtitle(const PendingDecision& decision);
  // Whether a click on the row with this number may answer.
  static bool rowAnswers(const State& state, int number);
  // The border while no denylist pattern applies.
  static QColor permissionBorder(const State& state);
  // The project shown for a folder: its last component, the whole text when that is empty.
  static QString folderName(const QString& cwd);

  HeaderBar* header() const { return header_; }
  CommandBlock* commandBlock() const { return command_; }
  EditPreviewBlock* editPreview() const { return preview_; }
  PermissionFeedbackRow* feedbackRow() const { return feedback_; }
  const QList<OptionRow*>& rows() const { return rows_; }
  QLabel* detailLabel() const { return detail_; }
  QWidget* denylistWarning() const { return warning_; }
  QLabel* folderLabel() const { return folder_; }
  QLabel* toolLabel() const { return tool_; }

  // A row was clicked and may answer.
  std::function<void(Decision)> onAnswer;

 private:
  State state_;
  HeaderBar* header_;
  QLabel* folder_;
  QLabel* tool_;
  QLabel* detail_;
  CommandBlock* command_;
  EditPreviewBlock* preview_;
  QWidget* warning_;
  QLabel* warningText_;
  QList<OptionRow*> rows_;
  PermissionFeedbackRow* feedback_;
};
