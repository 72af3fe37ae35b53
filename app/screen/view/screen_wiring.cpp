#include "screen/view/screen_wiring.h"

#include <QDateTime>
#include <QThread>

#include "actuation/global_hot_keys.h"
#include "actuation/shortcut_settings.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "platform/input/hot_key_modifiers.h"
#include "platform/x11/x11_key_input_layer.h"
#include "screen/capture_service.h"
#include "screen/full_screen_stills.h"
#include "screen/loupe_model.h"
#include "screen/loupe_settings.h"
#include "screen/view/drag_select_controller.h"
#include "screen/view/frame_select_controller.h"

namespace ScreenWiring {
namespace {

constexpr int kDragSelectKey = 1;
constexpr int kSelectionGrabKey = 2;
constexpr int kKeyL = 37;
constexpr int kKeyK = 40;

void releaseCaptureKeys() {
  GlobalHotKeys::shared().unregisterKey(kDragSelectKey);
  GlobalHotKeys::shared().unregisterKey(kSelectionGrabKey);
}

void applyCaptureShortcut(CaptureShortcut shortcut, const Parts& parts, bool announce) {
  releaseCaptureKeys();
  if (shortcut == CaptureShortcut::off) return;
  const int modifiers = shortcut == CaptureShortcut::cmdOption ? HotKeyModifiers::ctrlShift | HotKeyModifiers::option
                                                               : HotKeyModifiers::option;
  GlobalHotKeys& keys = GlobalHotKeys::shared();
  const bool dragTaken = keys.registerKey(kDragSelectKey, kKeyL, modifiers, parts.startDragSelect);
  const bool grabTaken = keys.registerKey(kSelectionGrabKey, kKeyK, modifiers, parts.startSelectionGrab);
  if ((!dragTaken || !grabTaken) && announce)
    Toaster::shared().show(localized(QStringLiteral("Capture Shortcut Taken")), Toaster::Style::error);
}

void pruneShotsInBackground() {
  // Shots older than a day or beyond 50 MiB go, off the main thread.
  const QString folder = CaptureService::shotsFolder();
  const QDateTime launchedAt = QDateTime::currentDateTime();
  QThread* prune = QThread::create([folder, launchedAt] { CaptureService::pruneShots(folder, std::nullopt, launchedAt); });
  QObject::connect(prune, &QThread::finished, prune, &QObject::deleteLater);
  prune->start(QThread::LowPriority);
}

}  // namespace

WiringUndo wire(Parts parts) {
  parts.dragSelect.composited = &FullScreenStills::composited;
  parts.dragSelect.captureStill = &FullScreenStills::capture;
  // An Escape the grab did not take (another client holds it) still ends the send-to picker or
  // a drag select.
  parts.keys.onEscapeNotice = [picker = parts.pickerTakesEscape, dragSelect = &parts.dragSelect,
                               frameSelect = &parts.frameSelect] {
    if (picker && picker()) return;
    if (dragSelect->isActive())
      dragSelect->finish(std::nullopt);
    else
      frameSelect->escapeNoticed();
  };
  pruneShotsInBackground();
  parts.loupe.setStyle(parts.loupeSettings.loupeStyle());
  applyCaptureShortcut(parts.shortcuts.captureShortcut(), parts, false);
  LoupeModel* loupe = &parts.loupe;
  X11KeyInputLayer* keys = &parts.keys;
  const QList<QMetaObject::Connection> connections{
      QObject::connect(&parts.loupeSettings, &LoupeSettings::loupeStyleChanged, &parts.loupeSettings,
                       [loupe](LoupeStyle value) { loupe->setStyle(value); }),
      QObject::connect(&parts.shortcuts, &ShortcutSettings::captureShortcutChanged, &parts.shortcuts,
                       [parts](CaptureShortcut value) { applyCaptureShortcut(value, parts, true); })};
  return WiringUndos::disconnecting(connections, [keys] {
    keys->onEscapeNotice = nullptr;
    releaseCaptureKeys();
  });
}

}  // namespace ScreenWiring
