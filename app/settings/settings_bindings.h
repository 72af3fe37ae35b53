// What the settings window edits of the app's settings that their owners keep (the interface
// language, launch at login, the two shortcuts, usage metrics, the overlay display) and the update
// check, handed in as getters, setters and a change notice so that the window needs none of the
// owners. Each setter stores and applies at once; the window has no apply step. Main thread.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "actuation/capture_shortcut.h"
#include "actuation/cockpit_shortcut.h"
#include "kit/ui_language.h"

struct SettingsBindings {
  template <class T>
  struct Value {
    std::function<T()> get;
    std::function<void(T)> set;
  };

  Value<UILanguage> uiLanguage;
  Value<bool> launchAtLogin;
  Value<CockpitShortcut> cockpitShortcut;
  Value<CaptureShortcut> captureShortcut;
  Value<bool> analyticsEnabled;
  // 0 is the automatic choice.
  Value<std::uint32_t> overlayDisplayID;
  // The user-initiated update check.
  std::function<void()> checkForUpdates;
  // Runs `changed` whenever one of the values above changes, here or elsewhere in the app, for as
  // long as `context` lives.
  std::function<void(QObject* context, std::function<void()> changed)> follow;
};
