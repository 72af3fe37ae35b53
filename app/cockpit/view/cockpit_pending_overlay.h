// The panel over a card whose agent waits on a hook: the tool, what it wants to do, and buttons
// that answer the request from the grid. A permission request offers "Allow", "Always" (when the
// agent suggested a standing rule, not compact), "Deny" and "Answer in Claude"; a single
// single-choice question offers its first four options (two compact); anything else points to
// the floating prompt. While the summary names a denylist pattern "Allow" and "Always" are off,
// and while the hook has gone away only "Answer in Claude" answers. Every answer goes through the
// app state as the cockpit's. Main thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "decisions/decision.h"
#include "decisions/pending_decision.h"

class AppState;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class CockpitPendingOverlay : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kMaxOptions = 4;
  static constexpr int kMaxCompactOptions = 2;
  static constexpr int kSummaryLines = 3;

  explicit CockpitPendingOverlay(QWidget* parent = nullptr);

  // Shows this decision answered through `appState`; none hides the panel.
  void present(const std::optional<PendingDecision>& decision, AppState* appState, bool compact);

  const std::optional<PendingDecision>& decision() const { return decision_; }
  bool isCompact() const { return compact_; }
  bool isDisconnected() const;
  // The answer buttons in their order, "Answer in Claude" last for a permission request.
  QList<QPushButton*> buttons() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();
  void addHeader();
  void addSummary();
  void addPermissionActions(bool disconnected);
  void addQuestionActions(bool disconnected);
  QPushButton* addButton(QHBoxLayout* row, const QString& text, bool enabled);
  // "Answer in Claude" goes under the other buttons when the row is too narrow for all of them,
  // so no button is cut.
  void placePassButton();
  void answer(Decision decision);
  void answerOption(const QString& prompt, const QString& label);

  std::optional<PendingDecision> decision_;
  QPointer<AppState> appState_;
  bool compact_ = false;
  QVBoxLayout* column_ = nullptr;
  QWidget* content_ = nullptr;
  QHBoxLayout* answerRow_ = nullptr;
  QHBoxLayout* overflowRow_ = nullptr;
  QPushButton* pass_ = nullptr;
};
