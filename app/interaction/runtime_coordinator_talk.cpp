// The coordinator's talk and agent replies: talk opens frame select in talk mode towards the chat
// or towards agents picked in the send-to picker; an agent's answer is read from the stopped
// session's transcript and shown in the response panel, which waves and finger holds close or
// follow up.
#include <QPointer>
#include <QTimer>

#include "cockpit/view/cockpit_picker_controller.h"
#include "decisions/stop_info.h"
#include "gestures/hand_engine.h"
#include "interaction/agent_reply_wait.h"
#include "interaction/runtime_coordinator.h"
#include "interaction/view/response_overlay_controller.h"
#include "kit/debug_log.h"
#include "screen/view/frame_select_controller.h"
#include "voice/speaker.h"
#include "voice/speech_recognizer.h"

namespace {

constexpr qint64 abandonAfterSeconds = 600;

// Runs the finish notice on the next turn, as a task would.
void later(QObject* context, const std::function<void()>& fallback) {
  if (fallback) QTimer::singleShot(0, context, fallback);
}

}  // namespace

void RuntimeCoordinator::startTalk(ResponseSource target) {
  if (responseShowing() || cropRequestInFlight_ || frameSelectActive() || parts_.picker->isOpen()) return;
  if (target == ResponseSource::talk) {
    pendingDestination_ = SendDestination::chat();
    return beginTalk(ResponseSource::talk);
  }
  QPointer<RuntimeCoordinator> self(this);
  presentPicker(
      [self](SendDestination picked) {
        if (!self) return;
        self->pendingDestination_ = std::move(picked);
        self->beginTalk(ResponseSource::cc);
      },
      [] {});
}

void RuntimeCoordinator::beginTalk(ResponseSource target) {
  talkTarget_ = target;
  parts_.frameSelect->start(true);
  frameHold_.resetWithCooldown(std::nullopt, now());
  cropSttWasListening_ = false;
  startCropDictation();
  DebugLog::event(QStringLiteral("talk_started"),
                  {{QStringLiteral("target"), target == ResponseSource::cc ? QStringLiteral("cc") : QStringLiteral("talk")}});
}

void RuntimeCoordinator::sendToCC(const QString& prompt) {
  awaitAgents();
  deliver(prompt, pendingDestination_);
}

void RuntimeCoordinator::handleCCResponse(const StopInfo& info, std::function<void()> fallback) {
  if (!ccAwaiting_) return later(this, fallback);
  if (ccAwaitingSince_ && ccAwaitingSince_->secsTo(wallClock()) > abandonAfterSeconds) {
    ccAwaiting_ = false;
    ccAwaitingSince_.reset();
    return later(this, fallback);
  }
  // Still awaiting: the next stop is examined again.
  if (responseShowing() || frameSelectActive() || cropRequestInFlight_) return later(this, fallback);
  ccAwaiting_ = false;
  const std::optional<QDateTime> since = std::exchange(ccAwaitingSince_, std::nullopt);
  QPointer<RuntimeCoordinator> self(this);
  replyWait_->start(info.transcriptPath, since, [self, fallback](std::optional<QString> answer) {
    if (!self) return;
    if (!answer) {
      if (fallback) fallback();
      return;
    }
    self->responseSource_ = ResponseSource::cc;
    self->showAnswer(*answer);
  });
}

void RuntimeCoordinator::handleResponseOverlay() {
  HandEngine& hands = *parts_.handEngine;
  if (frameWave_.update(hands.handPosition(), hands.rawGesture(), now())) return closeResponse();
  const std::optional<GestureKind> done = frameHold_.updateHolding(hands.lastGesture(), now(), [](GestureKind g) {
    const int n = fingerCount(g);
    return n == 1 || n == 2;
  });
  parts_.responseOverlay->setHold(frameHold_.holdProgress(), fingerCount(frameHold_.holdingGesture()));
  if (!done) return;
  if (fingerCount(*done) == 1)
    followUpFromResponsePanel();
  else
    closeResponse();
}

void RuntimeCoordinator::hidePanelAndHold() {
  stopSpeechNow();
  parts_.responseOverlay->hide();
  frameHold_.reset();
  frameWave_.reset();
}

void RuntimeCoordinator::closeResponse() {
  hidePanelAndHold();
  presentFrontPending();
}

void RuntimeCoordinator::followUpFromResponsePanel() {
  hidePanelAndHold();
  beginTalk(responseSource_);
}
