// The content of the floating decision panel: one card for the front pending decision in the
// common frame (glass surface, a border in the card's colour, scrolling when taller than the
// screen allows), then the strip of decisions waiting behind it. It reads the observed stores and
// redraws when they change; its own state is the typed feedback and the measured command height,
// both reset when the front decision changes. Pointer presses wait a moment after it shows or its
// front decision changes.
#pragma once

#include <QColor>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

#include "decisions/pending_decision.h"
#include "decisions/denylist_check.h"

class AppState;
class Dictation;
class GestureController;
class HandEngine;
class HeaderBar;
class PermissionCard;
class PressArming;
class QScrollArea;
class QuestionCard;
struct QuestionCardState;
class QueueStrip;

class PromptOverlayView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int cardWidth = 760;

  PromptOverlayView(AppState* appState, HandEngine* handEngine, GestureController* gestureController,
                    Dictation* dictation, DenylistCheck policy, std::function<void()> onClose,
                    std::function<void()> onStopAudio, std::function<void()> onShowCC, QWidget* parent = nullptr);

  // The card's size: 760 wide, as tall as its content up to `maxHeight`; empty when nothing waits.
  QSize fittingSize() const;
  // The smaller of 1000 and the larger of 600 and H − 140 (H: the overlay screen's available
  // height, 900 without a screen).
  static int maxHeight(std::optional<int> screenHeight);

  bool hookConnected() const;
  QColor borderColor() const { return border_; }
  const QString& permFeedback() const { return permFeedback_; }
  qreal commandHeight() const { return commandHeight_; }
  PermissionCard* permissionCard() const { return permissionCard_; }
  QuestionCard* questionCard() const { return questionCard_; }
  QueueStrip* queueStrip() const { return queue_; }
  // False for a short while after the panel shows or its front decision changes: pointer presses
  // on the cards are ignored and they are drawn faded.
  bool isArmed() const;

  // The user pressed into a text field: the panel must take keyboard focus.
  std::function<void()> onTextFieldPressed;
  // A press on the frame's background dragged past the platform's drag distance (measured from
  // the press event's own position, so a pointer that jumps between events moves nothing): the
  // panel starts a move. A press and release in place never moves it.
  std::function<void()> onBackgroundDragged;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();
  void submitFeedback();
  void showQuestion(const PendingDecision& front, bool connected, qsizetype pendingCount);
  QuestionCardState questionState(const PendingDecision& front, bool connected, qsizetype pendingCount) const;
  void wireQuestionCard();
  // Runs a gesture-controller operation on the front question decision, if one is in front.
  void withFrontQuestion(const std::function<void(const PendingDecision&, AppState&, GestureController&)>& action);
  // Submits the typed draft of the shown question, trimmed, while the hook is there.
  void submitTyped();

  QPointer<AppState> appState_;
  QPointer<HandEngine> handEngine_;
  QPointer<GestureController> gestureController_;
  QPointer<Dictation> dictation_;
  DenylistCheck policy_;

  QString permFeedback_;
  qreal commandHeight_ = 0;
  std::optional<QUuid> frontId_;
  QColor border_;

  QScrollArea* scroll_;
  QWidget* content_;
  PermissionCard* permissionCard_;
  QuestionCard* questionCard_;
  QueueStrip* queue_;
  PressArming* arming_;
  std::optional<QPointF> backgroundPressAt_;  // global, while a background press may become a drag
};
