// The composition root's wiring of the screen tools: frame select's callbacks, the key layer's
// Escape notices for it, its start from two OK hands, the start-up prune of the shots folder, the
// response panel's buttons and the runtime's sender of texts to agents.
#include <QDateTime>
#include <QPointer>
#include <QThread>

#include "cockpit/cockpit_store.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "voice/speaker.h"

#include "gestures/hand_engine.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "kit/toaster.h"
#include "interaction/view/response_overlay_controller.h"
#include "screen/view/frame_select_controller.h"
#include "platform/x11/x11_key_input_layer.h"
#include "kit/localization_manager.h"
#include "interaction/agent_text_sender.h"
#include "interaction/runtime_coordinator.h"
#include "screen/capture_service.h"
#include "shell/app_container.h"
#include "screen/view/drag_select_controller.h"
#include "voice/speech_recognizer.h"

void AppContainer::installScreenTools() {
  FrameSelectController* frameSelect = frameSelect_.get();
  RuntimeCoordinator* runtime = runtime_.get();
  SpeechRecognizer* speech = speechRecognizer_.get();
  frameSelect->onStop = [] {};
  frameSelect->onOption = [runtime](int n) { runtime->selectFrameOption(n); };
  frameSelect->onCancel = [frameSelect, runtime, speech] {
    if (!frameSelect->model().active()) return;
    // The cancelled words must not reach the next caption.
    speech->cancel();
    runtime->closeFrameSelect(QStringLiteral("cancel-all"));
  };
  frameSelect->onTypingChanged = [runtime](bool typing) { runtime->typingChanged(typing); };
  if (auto* x11 = dynamic_cast<X11KeyInputLayer*>(keyInput_.get()))
    // An Escape the grab did not take (another client holds it) still ends the send-to picker or
    // a drag select.
    x11->onEscapeNotice = [frameSelect, dragSelect = dragSelect_.get(), picker = picker_.get()] {
      if (picker->isOpen())
        picker->escapeNoticed();
      else if (dragSelect->isActive())
        dragSelect->finish(std::nullopt);
      else
        frameSelect->escapeNoticed();
    };
  // Shots older than a day or beyond 50 MiB go, off the main thread.
  const QString folder = CaptureService::shotsFolder();
  const QDateTime launchedAt = QDateTime::currentDateTime();
  QThread* prune = QThread::create([folder, launchedAt] { CaptureService::pruneShots(folder, std::nullopt, launchedAt); });
  QObject::connect(prune, &QThread::finished, prune, &QObject::deleteLater);
  prune->start(QThread::LowPriority);
}

void AppContainer::startFrameSelect() {
  if (responseOverlay_->isShowing() || runtime_->cropRequestInFlight()) {
    Toaster::shared().show(localized(QStringLiteral("Wait Send Response")), Toaster::Style::info);
    return;
  }
  // X11 has no screen-capture permission to check.
  if (!handEngine_->isRunning()) handEngine_->start(false);
  if (hudSettings_->showHUD()) runtime_->presentHUD();
  frameSelect_->start(false);
}

void AppContainer::installReplies() {
  RuntimeCoordinator* runtime = runtime_.get();
  Speaker* speaker = speaker_.get();
  responseOverlay_->onClose = [runtime] { runtime->closeResponse(); };
  responseOverlay_->onFollowUp = [runtime] { runtime->followUpFromResponsePanel(); };
  responseOverlay_->onMute = [speaker] {
    if (speaker->isSpeaking()) speaker->stopSpeaking();
  };
  const QPointer<CockpitStore> store(&cockpitOverlay_->store());
  runtime->ccSender = [store](const QString& text, const SendDestination& destination) {
    return store ? AgentTextSender::send(store->typing(), text, destination) : 0;
  };
}

void AppContainer::markAwaitingAgentReply() { runtime_->markAwaitingAgentReply(); }
