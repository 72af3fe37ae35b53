// The per-frame hub of the interaction runtime, as far as the decision prompt needs it: every 33 ms
// it notices a change of the pending list's count or front decision and then syncs the prompt
// (shown when the prompt setting is on, something is pending and the front decision is not the one
// the user dismissed), feeds the current pose to the gesture controller, and runs the digit-key
// holds and Escape for the decision keys. Gesture capture, voice, frame selection and the answer
// panel join it as they are built; their slots are the optional members below.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <optional>

#include "support/runtime/denylist_check.h"

class AppState;
struct PendingDecision;
class GestureController;
class HandEngine;
class LoupeModel;
class PromptOverlayController;
class SpeechRecognizer;

class RuntimeCoordinator : public QObject {
  Q_OBJECT
 public:
  enum class DecisionKey { escape, returnKey };

  static constexpr int tickMs = 33;
  static constexpr int holdShowsAfterMs = 450;
  static constexpr int holdFiresAfterMs = 1950;

  RuntimeCoordinator(AppState* appState, HandEngine* handEngine, GestureController* gestureController,
                     SpeechRecognizer* speechRecognizer, DenylistCheck policy, LoupeModel* loupe,
                     PromptOverlayController* prompt, QObject* parent = nullptr);

  // The "showPromptOverlay" setting, read before the prompt is shown (absent: on).
  std::function<bool()> showPromptOverlay;
  // The composition root's show-agent action behind the prompt's button.
  std::function<void()> showAgentHandler;
  // Stops a spoken reply at once (the speaker comes with voice).
  std::function<void()> stopSpeaking;
  // Whether another surface takes digits and Escape first (answer panel, frame selection).
  std::function<bool()> answerPanelVisible;
  std::function<bool()> frameSelectActive;
  // Whether gesture shortcuts are on (automatic camera for pending decisions).
  std::function<bool()> gestureShortcutsOn;

  // Installs the prompt's callbacks and starts the loop.
  void start();
  void stop();
  void tick();
  void syncPromptOverlay();
  void dismissPromptOverlay();

  // A digit key went down (1 based); true when it is consumed as a decision key.
  bool beginDigitPress(int digit);
  // The digit key came up; true when it was released before its hold showed (the key is the
  // focused application's after all).
  bool endDigitPress(int digit);
  void cancelKeyHold();
  // Answers the front permission request with menu entry `digit`; true when the digit was used.
  bool performDecisionDigit(int digit);
  // A digit hold completed: answers the permission, or picks the option of the shown question.
  void fireDigitHold(int digit);
  // Escape answers pass (either kind). Return sends the answers during a question's review and
  // records the ticks of a multi-select question; otherwise it is the focused application's.
  bool handleDecisionKey(DecisionKey key);
  // Installed as the gesture controller's question-view callback: re-measures the prompt.
  void questionViewChanged();

  bool promptVisible() const;
  std::optional<QUuid> dismissedId() const { return dismissedId_; }

 private:
  bool frontConnected() const;
  bool digitNamesOption(const PendingDecision& front, int digit) const;
  bool handleReturn(const PendingDecision& front);
  void digitTick();
  // While dictation listens: re-measures the prompt as the transcript grows (at most every
  // 0.15 s), and once more when listening ends.
  void remeasureWhileDictating();

  QPointer<AppState> appState_;
  QPointer<HandEngine> handEngine_;
  QPointer<GestureController> gestureController_;
  QPointer<SpeechRecognizer> speechRecognizer_;
  DenylistCheck policy_;
  QPointer<LoupeModel> loupe_;
  QPointer<PromptOverlayController> prompt_;

  QTimer loop_;
  QElapsedTimer clock_;
  qsizetype lastCount_ = -1;
  std::optional<QUuid> lastFront_;
  std::optional<QUuid> dismissedId_;

  bool wasListening_ = false;
  qsizetype measuredTranscriptLength_ = -1;
  qint64 lastDictationMeasureMs_ = -1000;

  std::optional<int> heldDigit_;
  QElapsedTimer heldFor_;
  QTimer digitTimer_;
};
