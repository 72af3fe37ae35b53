// The coordinator's side of the screen tools: what an open frame select does with each camera
// frame, what each numbered option does in each phase and mode, how dictation of the caption
// starts, restarts and stops, how it closes, and when the full-screen magnifier opens, follows the
// hand and closes.
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "gestures/hand_engine.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_window.h"
#include "kit/toaster.h"
#include "kit/widgets/keyable_panel.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/loupe_overlay_controller.h"
#include "kit/app_screen.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "interaction/runtime_coordinator.h"
#include "screen/loupe_model.h"
#include "voice/speech_recognizer.h"

namespace {

constexpr double loupeSafeInset = 0.2;
constexpr double loupeSafeInsetBottom = 0.32;

bool isFist(GestureKind gesture) { return gesture == GestureKind::fist; }

// The hold's label (the options card shows the progress on the held row, not the label).
QString holdLabel(GestureKind gesture) {
  switch (gesture) {
    case GestureKind::one: return QStringLiteral("1 cancelar...");
    case GestureKind::two: return QStringLiteral("2 imagem...");
    case GestureKind::three: return QStringLiteral("3 reiniciar...");
    case GestureKind::four: return QStringLiteral("4 cancelar tudo...");
    case GestureKind::shaka: return QStringLiteral("🤙 transcrever...");
    default: return QString();
  }
}

quint64 visibleWindowID(const QWidget* window) {
  return window && window->isVisible() ? static_cast<quint64>(window->winId()) : 0;
}

}  // namespace

void RuntimeCoordinator::handleFrameSelect() {
  HandEngine& hands = *parts_.handEngine;
  FrameSelectController& frameSelect = *parts_.frameSelect;
  // Fed on every frame, whatever the phase.
  const bool waved = frameWave_.update(hands.handPosition(), hands.rawGesture(), now());
  switch (frameSelect.phase()) {
    case FrameSelectPhase::framing:
      frameSelect.updateFraming(hands.hands());
      if (waved) closeFrameSelect(QStringLiteral("wave"));
      return;
    case FrameSelectPhase::confirmed:
      if (hands.okHandCount() >= 2) {
        // The user is reshaping the rectangle.
        frameSelect.resumeFraming();
        frameHold_.reset();
        return;
      }
      if (waved) return closeFrameSelect(QStringLiteral("wave"));
      runFrameHold(2, [this](int n) { chooseCropDestination(n == 1); });
      return;
    case FrameSelectPhase::transcribing: {
      if (waved) {
        stopDictation();
        return closeFrameSelect(QStringLiteral("cancel-all"));
      }
      const FrameSelectModel& model = frameSelect.model();
      const bool talk = model.talk();
      runFrameHold(talk ? 3 : model.rect() ? 4 : 3, [this, talk](int n) {
        if (talk)
          handleTalkOption(n - 1);
        else
          handleCropOption(n - 1);
      });
      return;
    }
  }
}

void RuntimeCoordinator::runFrameHold(int options, const std::function<void(int fingers)>& fired) {
  const std::optional<GestureKind> done = frameHold_.updateHolding(
      parts_.handEngine->lastGesture(), now(), [options](GestureKind g) { return fingerCount(g) >= 1 && fingerCount(g) <= options; });
  parts_.frameSelect->setHold(frameHold_.holdProgress(), holdLabel(frameHold_.holdingGesture()),
                              fingerCount(frameHold_.holdingGesture()));
  if (done) fired(fingerCount(*done));
}

void RuntimeCoordinator::closeFrameSelect(const QString& reason) {
  if (dictating()) stopDictation();
  cropSttWasListening_ = false;
  parts_.frameSelect->stop();
  frameHold_.reset();
  frameWave_.reset();
  DebugLog::event(QStringLiteral("frame_select_closed"), {{QStringLiteral("reason"), reason}});
  syncPromptOverlay();
}

void RuntimeCoordinator::selectFrameOption(int option) {
  FrameSelectController& frameSelect = *parts_.frameSelect;
  if (!frameSelect.isActive()) return;
  switch (frameSelect.phase()) {
    case FrameSelectPhase::framing: return;
    case FrameSelectPhase::confirmed: return chooseCropDestination(option == 1);
    case FrameSelectPhase::transcribing:
      if (frameSelect.model().talk()) return handleTalkOption(option - 1);
      return handleCropOption(option - 1);
  }
}

void RuntimeCoordinator::chooseCropDestination(bool cockpit) {
  parts_.frameSelect->model().setDestination(cockpit ? ResponseSource::cc : ResponseSource::talk);
  if (!cockpit) {
    pendingDestination_ = SendDestination::chat();
    return beginCaption();
  }
  QPointer<RuntimeCoordinator> self(this);
  presentPicker(
      [self](SendDestination picked) {
        if (!self) return;
        self->pendingDestination_ = std::move(picked);
        self->beginCaption();
      },
      [self] {
        // Frame select stays confirmed: the user may choose again.
        if (self) self->frameHold_.resetWithCooldown(std::nullopt, self->now());
      });
}

void RuntimeCoordinator::beginCaption() {
  parts_.frameSelect->beginTranscribing();
  frameHold_.resetWithCooldown(std::nullopt, now());
  cropSttWasListening_ = false;
  startCropDictation();
}

void RuntimeCoordinator::startCropDictation() {
  QPointer<RuntimeCoordinator> self(this);
  // On the next turn, after the step that asked for it has returned.
  QTimer::singleShot(0, this, [self] {
    if (self) self->parts_.speechRecognizer->start();
  });
}

bool RuntimeCoordinator::captionReadyToSend(QString& caption) {
  caption = parts_.frameSelect->model().caption().trimmed();
  if (caption.isEmpty()) {
    Toaster::shared().show(localized(QStringLiteral("Speak Before Send")), Toaster::Style::error);
  } else if (cropRequestInFlight_) {
    Toaster::shared().show(localized(QStringLiteral("Wait Current Send")), Toaster::Style::info);
  } else {
    parts_.speechRecognizer->cleanup();
    return true;
  }
  frameHold_.resetWithCooldown(std::nullopt, now());
  return false;
}

void RuntimeCoordinator::handleTalkOption(int index) {
  if (index == 1) return restartDictation();
  if (index != 0) {
    stopDictation();
    return closeFrameSelect(QStringLiteral("cancel-all"));
  }
  QString caption;
  if (!captionReadyToSend(caption)) return;
  const bool toAgents = talkTarget_ == ResponseSource::cc;
  closeFrameSelect(toAgents ? QStringLiteral("cc-send") : QStringLiteral("talk-send"));
  if (toAgents)
    sendToCC(caption);
  else
    sendTalk(caption);
}

void RuntimeCoordinator::handleCropOption(int index) {
  const FrameSelectModel& model = parts_.frameSelect->model();
  // Read before closing, which clears them.
  const std::optional<QRectF> rect = model.rect();
  const std::optional<QString> selection = model.grabbedText();
  const bool toAgents = model.destination() == ResponseSource::cc;
  const int sendOptions = rect ? 2 : 1;
  if (index == sendOptions) return restartDictation();
  if (index < 0 || index > sendOptions) {
    stopDictation();
    return closeFrameSelect(QStringLiteral("cancel-all"));
  }
  QString caption;
  if (!captionReadyToSend(caption)) return;
  if (!rect) {
    closeFrameSelect(QStringLiteral("send-selection"));
    return sendSelection(caption, selection, toAgents);
  }
  const bool asImage = index == 1;
  closeFrameSelect(asImage ? QStringLiteral("send-image") : QStringLiteral("send-text"));
  if (toAgents)
    sendCropToCockpit(rect, caption, asImage);
  else
    sendCrop(rect, caption, asImage);
}

void RuntimeCoordinator::restartDictation() {
  FrameSelectController& frameSelect = *parts_.frameSelect;
  if (!frameSelect.model().caption().isEmpty()) {
    frameSelect.model().setCaption(QString());
    frameSelect.scheduleRelayoutOptions();
  }
  // Ends typing in the caption field.
  if (KeyablePanel* options = frameSelect.optionsPanel())
    if (QWidget* focused = options->focusWidget()) focused->clearFocus();
  frameHold_.resetWithCooldown(std::nullopt, now());
  cropSttWasListening_ = false;
  QPointer<RuntimeCoordinator> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    SpeechRecognizer& speech = *self->parts_.speechRecognizer;
    speech.cancel();
    speech.start();
  });
  Toaster::shared().show(localized(QStringLiteral("Transcription Restarted")), Toaster::Style::info);
}

int RuntimeCoordinator::fingerCount(GestureKind gesture) {
  switch (gesture) {
    case GestureKind::one: return 1;
    case GestureKind::two: return 2;
    case GestureKind::three: return 3;
    case GestureKind::four: return 4;
    case GestureKind::five: return 5;
    default: return 0;
  }
}

QSet<quint64> RuntimeCoordinator::contentWindowNumbers() const {
  QSet<quint64> keep;
  if (parts_.cockpitOverlay)
    if (const quint64 id = visibleWindowID(parts_.cockpitOverlay->window())) keep.insert(id);
  return keep;
}

QPointF RuntimeCoordinator::loupePoint(QPointF hand, QSizeF screen) {
  const double hx = 1 - hand.x(), hy = 1 - hand.y();
  const double nx = std::clamp((hx - loupeSafeInset) / (1 - 2 * loupeSafeInset), 0.0, 1.0);
  const double ny = std::clamp((hy - loupeSafeInset) / (1 - loupeSafeInset - loupeSafeInsetBottom), 0.0, 1.0);
  return {nx * screen.width(), ny * screen.height()};
}

void RuntimeCoordinator::resetGlobalLoupeHold() {
  globalLoupeHold_.reset();
  if (parts_.globalLoupe->model().holdProgress() != 0) parts_.globalLoupe->setHold(0, QPointF());
}

void RuntimeCoordinator::tryActivateGlobalLoupe() {
  const double at = now();
  HandEngine& hands = *parts_.handEngine;
  const bool off = !parts_.loupe || parts_.loupe->style() == LoupeStyle::off;
  if (at - lastTwoFistAt_ < 1.0 || off || !hands.isRunning() || dictating()) return resetGlobalLoupeHold();
  if (globalLoupeHold_.updateHolding(hands.lastGesture(), at, isFist) == GestureKind::fist) {
    activateGlobalLoupe();
    return;
  }
  QScreen* screen = AppScreen::current();
  if (globalLoupeHold_.holdProgress() > 0 && screen && hands.handPosition()) {
    parts_.globalLoupe->setHold(globalLoupeHold_.holdProgress(),
                                loupePoint(*hands.handPosition(), screen->geometry().size()));
    return;
  }
  if (parts_.globalLoupe->model().holdProgress() != 0) parts_.globalLoupe->setHold(0, QPointF());
}

void RuntimeCoordinator::activateGlobalLoupe() {
  globalLoupeOn_ = true;
  globalLoupeEMA_.reset();
  if (!globalLoupeCaptureInFlight_) {
    globalLoupeCaptureInFlight_ = true;
    QPointer<RuntimeCoordinator> self(this);
    // The capture starts on the next turn, as a task would; a close before then takes none.
    QTimer::singleShot(0, this, [self] {
      if (!self) return;
      QSet<quint64> keep = self->contentWindowNumbers();
      if (const quint64 id = visibleWindowID(self->parts_.promptOverlayController->panel())) keep.insert(id);
      // The response panel joins the set once it has a window.
      if (!self->globalLoupeOn_) {
        self->globalLoupeCaptureInFlight_ = false;
        return;
      }
      self->loupeCapture(keep, [self](std::optional<QImage> image) {
        if (!self) return;
        if (image && self->globalLoupeOn_) {
          const double scale = CaptureService::captureScale(AppScreen::current());
          const LoupeStyle style = self->parts_.loupe ? self->parts_.loupe->style() : LoupeStyle::lens;
          self->parts_.globalLoupe->show(*image, scale, style);
        }
        self->globalLoupeCaptureInFlight_ = false;
      });
    });
  }
  Toaster::shared().show(localized(QStringLiteral("Magnifier Activated")), Toaster::Style::info);
}

void RuntimeCoordinator::handleGlobalLoupeActive(bool waved) {
  HandEngine& hands = *parts_.handEngine;
  const std::optional<GestureKind> fired = globalLoupeHold_.updateHolding(hands.lastGesture(), now(), isFist);
  if (waved || fired == GestureKind::fist) {
    globalLoupeOn_ = false;
    parts_.globalLoupe->hide();
    globalLoupeEMA_.reset();
    globalLoupeHold_.reset();
    return;
  }
  QScreen* screen = AppScreen::current();
  if (!screen || !hands.handPosition()) return;
  const QPointF target = loupePoint(*hands.handPosition(), screen->geometry().size());
  const QPointF centre = globalLoupeEMA_ ? *globalLoupeEMA_ + 0.5 * (target - *globalLoupeEMA_) : target;
  globalLoupeEMA_ = centre;
  parts_.globalLoupe->update(centre);
  parts_.globalLoupe->setHold(globalLoupeHold_.holdProgress(), centre);
}
