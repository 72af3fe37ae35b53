// The per-frame hub of the interaction runtime. Every 33 ms it hands a new camera frame to exactly
// one consumer (send-to picker, response panel, frame select, full-screen loupe, pointer, or the
// decision gestures with the two-hand triggers, the swipe and the radial menu); on every tick it
// keeps dictation and the wake word in step with the pending decisions, and on every change of
// the pending list (AppState::pendingChanged, as it is emitted) the prompt, the HUD and the speech.
// Keys reach it from the decision key interceptor: Escape and Return as decision keys, digits as
// presses whose hold answers the front decision. Main thread only.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "actuation/decision_key.h"
#include "actuation/digit_press_outcome.h"
#include "platform/input/key_grab_set.h"
#include "gestures/gesture_hold_tracker.h"
#include "gestures/swipe_detector.h"
#include "gestures/wave_detector.h"
#include "bridge/send_destination.h"
#include "kit/clocks/monotonic_clock.h"
#include "keepawake/power_suspend_monitor.h"
#include "screen/response_source.h"
#include "interaction/runtime_collaborators.h"
#include "screen/capture_service.h"

struct PendingDecision;
struct StopInfo;
class AgentReplyWait;

class RuntimeCoordinator : public QObject {
  Q_OBJECT
 public:
  static constexpr int tickMs = 33;
  static constexpr double holdShowsAfter = 0.45;
  static constexpr double holdFillsOver = 1.5;
  static constexpr double holdFiresAfter = 1.95;

  explicit RuntimeCoordinator(const RuntimeCollaborators& parts, QObject* parent = nullptr);
  ~RuntimeCoordinator() override;

  // The one clock of the tick, the digit hold and the detectors (tests move it by hand).
  void setClock(std::shared_ptr<const MonotonicClock> clock) { clock_ = std::move(clock); }
  double now() const;

  // Settings and handlers the composition root wires after creation.
  std::function<bool()> showHUD = [] { return true; };
  std::function<bool()> showPromptOverlay = [] { return true; };
  std::function<bool()> shortcutsEnabled = [] { return false; };
  std::function<bool()> wakeWordEnabled = [] { return false; };
  std::function<void(const QString&)> onProactiveDictation = [](const QString&) {};
  std::function<void()> showCCHandler = [] {};
  std::function<void()> startCropHandler = [] {};
  std::function<void()> toggleCockpitHandler = [] {};
  // Hands a text to the destination's agents; the number reached.
  std::function<int(const QString&, const SendDestination&)> ccSender;

  // Starts the loop once; a second call does nothing.
  void start();
  // Stops the loop and any digit hold (the composition root's teardown).
  void stop();
  // One pass of the loop.
  void tick();

  // Keys.
  bool handleDecisionKey(DecisionKey key);
  DigitPressOutcome beginDigitPress(int digit);
  void cancelKeyHold();
  std::optional<int> keyHoldDigit() const { return keyHoldDigit_; }
  std::optional<double> keyHoldStartedAt() const { return keyHoldStartedAt_; }
  // The decision keys the surfaces on screen can use now, in the keys' routing order.
  KeyGrabSet wantedDecisionKeys() const;
  // Called at the end of every tick (the composition root recomputes the keys to take).
  std::function<void()> onTicked = [] {};
  // One pass of the running digit hold (its timer's step).
  void keyHoldPass();

  // Overlay, HUD, wake-word and dictation synchronisation.
  void presentHUD();
  void syncHUD();
  void syncPromptOverlay();
  void presentFrontPending();
  void questionViewChanged();
  void reconcileWakeWord();
  void shortcutsChanged();
  void typingChanged(bool typing);
  void startFromShortcut(std::optional<QRectF> rect, std::optional<QString> text);
  // Asks where a message goes: the send-to picker, with the hand usable while the camera runs.
  void presentPicker(std::function<void(SendDestination)> onPick, std::function<void()> onCancel);
  // The picker's aim (0 to 1 from the screen's top left) for a detector hand position.
  static std::optional<QPointF> pickerAim(std::optional<QPointF> hand);
  void syncSpeechLifecycle();
  void syncDictationPanel();
  void dismissPromptOverlay();
  // The way back after a dismissal: the prompt shows the front decision again.
  void bringBackPrompt();
  void startPowerMonitor();

  // Two-hand triggers and the app-switch swipe; frame select; talk and replies; the full-screen
  // loupe. Their flows come with the hand tools, the capture tools and the reply panel.
  void tryActivateCropByTwoOk();
  void tryActivateCockpitByTwoFists();
  void handleAppSwitchSwipe(std::optional<QPointF> inROI);
  // An earlier capture or reply is still under way (the capture keys then wait).
  bool busyWithCapture() const;
  void handleFrameSelect();
  void closeFrameSelect(const QString& reason);
  void selectFrameOption(int option);
  void handleResponseOverlay();
  void closeResponse();
  void followUpFromResponsePanel();
  void startTalk(ResponseSource target);
  void beginTalk(ResponseSource target);

  // Delivery of what frame select or talk produced: to the built-in chat (the answer shows in the
  // response panel) or to the agents of a destination (their answer is awaited).
  void sendCrop(std::optional<QRectF> rect, const QString& prompt, bool asImage);
  void sendCropToCockpit(std::optional<QRectF> rect, const QString& prompt, bool asImage);
  void sendSelection(const QString& prompt, const std::optional<QString>& selection, bool toCockpit);
  void sendSelectionToChat(const QString& prompt, const std::optional<QString>& selection);
  void sendToCC(const QString& prompt);
  void sendTalk(const QString& prompt);
  void deliver(const QString& text, const SendDestination& destination);
  void appendConversation(const QString& userText, const QString& assistant);
  // The picker for the composition root's agent commands; dropped while something else is open.
  void chooseDestination(std::function<void(SendDestination)> onPick);
  // The model the chat asks: "captureApiModel" when it names a known model, else claude-haiku-4-5.
  static QString chatModel();
  // Called on every agent stop: shows the awaited answer, or runs `fallback` (the finish notice).
  void handleCCResponse(const StopInfo& info, std::function<void()> fallback);
  // A text was handed to agents another way (typed by voice): their next answer is awaited.
  void markAwaitingAgentReply();

  AgentReplyWait& replyWait() { return *replyWait_; }
  const QJsonArray& conversationHistory() const { return conversationHistory_; }
  bool ccAwaiting() const { return ccAwaiting_; }
  std::optional<QDateTime> ccAwaitingSince() const { return ccAwaitingSince_; }
  ResponseSource responseSource() const { return responseSource_; }
  ResponseSource talkTarget() const { return talkTarget_; }
  const SendDestination& pendingDestination() const { return pendingDestination_; }
  // The wall clock of the agent wait (tests move it).
  std::function<QDateTime()> wallClock = [] { return QDateTime::currentDateTimeUtc(); };
  // The region capture the deliveries use (tests give a fixed image).
  std::function<void(const QRectF&, const QSet<quint64>&, CaptureService::ImageHandler)> regionCapture =
      CaptureService::captureRegion;
  // The text recognition of a captured region (tests give a fixed text).
  std::function<void(const QImage&, std::function<void(QString)>, QObject*)> recognizeText = CaptureService::ocr;
  // How long a chat request may take.
  std::chrono::milliseconds chatTimeout{60000};
  void tryActivateGlobalLoupe();
  void handleGlobalLoupeActive(bool waved);

  // Screen tools: the windows of ours a capture keeps (the cockpit while it is visible), the
  // magnifier's hand-to-screen mapping, and the capture it opens with (tests count it).
  QSet<quint64> contentWindowNumbers() const;
  static QPointF loupePoint(QPointF hand, QSizeF screen);
  std::function<void(const QSet<quint64>&, CaptureService::ImageHandler)> loupeCapture = CaptureService::captureScreen;
  bool globalLoupeOn() const { return globalLoupeOn_; }
  bool cropRequestInFlight() const { return cropRequestInFlight_; }
  bool globalLoupeCaptureInFlight() const { return globalLoupeCaptureInFlight_; }

  PowerSuspendMonitor& powerMonitor() { return powerMonitor_; }
  WaveDetector& waveDetector() { return waveDetector_; }
  std::optional<QUuid> dismissedPendingID() const { return dismissedPendingID_; }
  bool promptVisible() const;

 private:
  const PendingDecision* front() const;
  bool frontHookConnected() const;
  bool responseShowing() const;
  bool frameSelectActive() const;
  bool dictating() const;
  void stopDictation();
  void stopSpeechNow();

  // The finger count of a pose: 1 to 5 for one to five fingers, 0 for any other.
  static int fingerCount(GestureKind gesture);
  // Frame-select options.
  void runFrameHold(int options, const std::function<void(int fingers)>& fired);
  void chooseCropDestination(bool cockpit);
  void beginCaption();
  void handleTalkOption(int index);
  void handleCropOption(int index);
  bool captionReadyToSend(QString& caption);
  void restartDictation();
  void startCropDictation();

  // Delivery.
  void chatRequest(const QString& prompt, std::optional<QString> image, std::optional<QString> screenText,
                   const QString& userText, bool fromTalk);
  bool startChatRequest();
  void captureFailed(quint64 toast);
  void awaitAgents();
  void showAnswer(const QString& text);
  void hidePanelAndHold();
  void activateGlobalLoupe();
  void resetGlobalLoupeHold();

  // Follows AppState::pendingChanged.
  void pendingChanged();
  // Parts of the tick.
  void frameSteps(double now);
  std::optional<QPointF> inRegion(std::optional<QPointF> hand) const;
  void pickerFrame(double now);
  void gestureDecisionBranch(bool waved, std::optional<QPointF> inROI, double now);
  void cameraChanged();
  void dictationRelayout(double now);
  void hookDisconnectionsChanged();

  // Digit decisions.
  bool performDecisionDigit(int digit);
  bool digitMapsToOption(int digit, const PendingDecision& item) const;
  bool handleReturn(const PendingDecision& front);
  void startDigitHold(int digit);
  void fireDigitHold(int digit);

  RuntimeCollaborators parts_;
  std::shared_ptr<const MonotonicClock> clock_;

  QJsonArray conversationHistory_;
  bool ccAwaiting_ = false;
  std::optional<QDateTime> ccAwaitingSince_;
  std::unique_ptr<AgentReplyWait> replyWait_;
  quint64 sendingToast_ = 0;
  ResponseSource responseSource_ = ResponseSource::talk;
  ResponseSource talkTarget_ = ResponseSource::talk;
  SendDestination pendingDestination_ = SendDestination::chat();
  bool cropRequestInFlight_ = false;
  bool cropSttWasListening_ = false;
  bool globalLoupeOn_ = false;
  GestureHoldTracker globalLoupeHold_{2.0, 1.0};
  std::optional<QPointF> globalLoupeEMA_;
  bool globalLoupeCaptureInFlight_ = false;
  GestureHoldTracker frameHold_{2.0, 1.0};

  PowerSuspendMonitor powerMonitor_;
  SwipeDetector swipeDetector_;
  WaveDetector waveDetector_;
  WaveDetector frameWave_;
  WaveDetector pickerWave_;

  std::optional<double> twoOkSince_;
  std::optional<double> twoFistSince_;
  double lastTwoFistAt_ = -1e9;
  double lastWheelAt_ = -1e9;

  bool started_ = false;
  QTimer loop_;
  std::uint64_t lastFrameTick_ = 0;
  qsizetype lastHookDisconnectedCount_ = 0;
  bool lastCameraRunning_ = false;
  std::optional<QUuid> announcedReviewFor_;
  bool lastPanelDictationListening_ = false;
  qsizetype lastDictationTranscriptCount_ = 0;
  double lastDictationLayoutRefresh_ = -1e9;
  std::optional<QUuid> dismissedPendingID_;

  std::optional<int> keyHoldDigit_;
  std::optional<double> keyHoldStartedAt_;
  QTimer keyHoldTimer_;
};
