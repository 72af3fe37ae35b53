#include "interaction/runtime_actions.h"

#include <QPointer>

#include "actuation/selection_grabber.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_card_focus.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "decisions/app_state.h"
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

void RuntimeActions::startFrameSelect() {
  if (parts_.response.isShowing() || parts_.runtime.cropRequestInFlight()) {
    toastWaitForReply();
    return;
  }
  // X11 has no screen-capture permission to check.
  if (!parts_.hands.isRunning()) parts_.hands.start(false);
  presentHUDIfShown();
  parts_.frameSelect.start(false);
}

void RuntimeActions::startDragSelect() {
  if (parts_.runtime.busyWithCapture() || parts_.dragSelect.isActive()) {
    toastWaitForReply();
    return;
  }
  if (parts_.frameSelect.isActive()) return;
  DebugLog::event(QStringLiteral("drag_select_requested"));
  QPointer<RuntimeActions> self(this);
  // A rectangle opens frame select's options card on it; a cancel does nothing.
  parts_.dragSelect.present([self](std::optional<QRectF> rect) {
    if (self && rect) self->parts_.runtime.startFromShortcut(rect, std::nullopt);
  });
}

void RuntimeActions::startSelectionGrab() {
  if (parts_.runtime.busyWithCapture()) {
    toastWaitForReply();
    return;
  }
  QPointer<RuntimeActions> self(this);
  // No floating session exists in this build: the text goes to the coordinator's shortcut start.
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
  parts_.runtime.startTalk(target == QLatin1String("cc") ? ResponseSource::cc : ResponseSource::talk);
  presentHUDIfShown();
}

void RuntimeActions::showAgentTerminal() {
  // The agent of the front decision runs in one of the cockpit's cards, or nowhere this app can show.
  const QList<PendingDecision>& pending = parts_.appState.pending();
  std::optional<QUuid> card;
  if (!pending.isEmpty()) {
    const QHash<QUuid, LiveSession>& matched = parts_.live.resolved();
    for (auto it = matched.cbegin(); it != matched.cend() && !card; ++it)
      if (!pending.first().sessionId.isEmpty() && it->sessionId == pending.first().sessionId) card = it.key();
  }
  if (!card) {
    Toaster::shared().show(localized(QStringLiteral("Claude Session Not Found")), Toaster::Style::error);
    return;
  }
  parts_.openCockpit();
  parts_.cockpit.cardFocus().focusCard(card);
}
