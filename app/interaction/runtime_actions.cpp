#include "interaction/runtime_actions.h"

#include <QPointer>

#include "actuation/selection_grabber.h"
#include "gestures/hand_engine.h"
#include "gestures/hud_settings.h"
#include "gestures/view/gesture_hud_controller.h"
#include "interaction/runtime_coordinator.h"
#include "interaction/view/response_overlay_controller.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "screen/view/drag_select_controller.h"
#include "screen/view/frame_select_controller.h"

RuntimeActions::RuntimeActions(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

void RuntimeActions::presentHUDIfShown() {
  if (parts_.hudSettings.showHUD()) parts_.runtime.presentHUD();
}

void RuntimeActions::toastWaitForReply() {
  Toaster::shared().show(localized(QStringLiteral("Wait Send Response")), Toaster::Style::info);
}

void RuntimeActions::toggleCamera() {
  if (parts_.hands.isRunning()) {
    parts_.hands.stop();
    parts_.hud.hide();
  } else {
    parts_.hands.start(false);
    presentHUDIfShown();
  }
  parts_.runtime.syncHUD();
}

QString RuntimeActions::stopCameraByVoice() {
  parts_.hands.stop();
  parts_.hud.hide();
  DebugLog::event(QStringLiteral("voice_camera_off"));
  return localized(QStringLiteral("Voice Camera Off"));
}

QString RuntimeActions::startGesturesByVoice() {
  if (!parts_.hands.isRunning()) {
    parts_.hands.start(false);
    presentHUDIfShown();
  }
  parts_.hudSettings.setShowHUD(true);
  parts_.runtime.syncHUD();
  return localized(QStringLiteral("Voice Camera On"));
}

bool RuntimeActions::busy(bool countDragSelect) const {
  return parts_.response.isShowing() || parts_.runtime.cropRequestInFlight() || parts_.frameSelect.isActive() ||
         (countDragSelect && parts_.dragSelect.isActive());
}

// X11 has no screen-recording permission to ask for: the capture gate is the token gate alone.
bool RuntimeActions::gatePasses() const { return !tokenGatePasses || tokenGatePasses(); }

bool RuntimeActions::floats() const { return floatInput.floats && floatInput.floats(); }

void RuntimeActions::startFrameSelect() {
  if (parts_.response.isShowing() || parts_.runtime.cropRequestInFlight()) {
    toastWaitForReply();
    return;
  }
  if (!gatePasses()) return;
  if (!parts_.hands.isRunning()) parts_.hands.start(false);
  presentHUDIfShown();
  parts_.frameSelect.start(false);
}

void RuntimeActions::startDragSelect() {
  if (busy(true)) return toastWaitForReply();
  if (!gatePasses()) return;
  DebugLog::event(QStringLiteral("drag_select_requested"));
  QPointer<RuntimeActions> self(this);
  // A rectangle's text goes into the floated session; with none floating, frame select's options
  // card opens on it. A cancel does nothing.
  parts_.dragSelect.present([self](std::optional<QRectF> rect) {
    if (!self || !rect) return;
    if (self->floats() && self->floatInput.readRegion) return self->floatInput.readRegion(*rect);
    self->parts_.runtime.startFromShortcut(rect, std::nullopt);
  });
}

void RuntimeActions::startSelectionGrab() {
  if (busy(true)) return toastWaitForReply();
  if (floats()) return grabIntoFloat();
  if (pasteChildSelection) {
    if (const std::optional<bool> pasted = pasteChildSelection()) {
      if (!*pasted) Toaster::shared().show(localized(QStringLiteral("Channel Unavailable")), Toaster::Style::error);
      return;
    }
  }
  grabIntoFrameSelect();
}

void RuntimeActions::grabIntoFloat() {
  QPointer<RuntimeActions> self(this);
  SelectionGrabber::grab([self](SelectionGrabber::Result result) {
    if (!self) return;
    if (const QString* text = std::get_if<QString>(&result)) {
      if (self->floatInput.type) self->floatInput.type(*text);
    } else if (std::get<SelectionGrabber::Failure>(result) == SelectionGrabber::Failure::notTrusted) {
      Toaster::shared().show(localized(QStringLiteral("Accessibility Required")), Toaster::Style::error);
    } else if (self->floatInput.focus) {
      self->floatInput.focus();
    }
  });
}

void RuntimeActions::grabIntoFrameSelect() {
  QPointer<RuntimeActions> self(this);
  SelectionGrabber::grab([self](SelectionGrabber::Result result) {
    if (!self) return;
    if (const QString* text = std::get_if<QString>(&result)) {
      self->parts_.runtime.startFromShortcut(std::nullopt, *text);
      return;
    }
    if (std::get<SelectionGrabber::Failure>(result) == SelectionGrabber::Failure::notTrusted) {
      Toaster::shared().show(localized(QStringLiteral("Accessibility Required")), Toaster::Style::error);
      return;
    }
    self->parts_.runtime.startFromShortcut(std::nullopt, std::nullopt);
  });
}

void RuntimeActions::startTalk(const QString& target) {
  DebugLog::event(QStringLiteral("radial_action"),
                  {{QStringLiteral("action"), QStringLiteral("startTalk")}, {QStringLiteral("target"), target}});
  if (busy(false)) return toastWaitForReply();
  const bool toAgent = target == QLatin1String("cc");
  // The chat asks the vendor's API with the agent's token; the agent session needs none.
  if (!toAgent && !gatePasses()) return;
  if (!parts_.hands.isRunning()) {
    parts_.hands.start(false);
    presentHUDIfShown();
  }
  parts_.runtime.startTalk(toAgent ? ResponseSource::cc : ResponseSource::talk);
}

void RuntimeActions::showAgentTerminal() {
  if (showClaudeTerminal) showClaudeTerminal();
}
