// The appearance every view resolves its palette colours against. The mode (system, light, dark)
// is set by the app shell; "system" follows the desktop's colour-scheme preference, which the shell
// hands in (the freedesktop appearance portal, platform/dbus/desktop_color_scheme.h), and is light
// without one or while the desktop states none. A change of the effective scheme repaints the
// app's windows (through the repaint shell/app_hooks.cpp installs), so palette colours switch at the next
// paint.
#pragma once

#include <QObject>
#include <functional>
#include <optional>

#include "kit/appearance_mode.h"
#include "kit/theme.h"

class Appearance : public QObject {
  Q_OBJECT
 public:
  // The desktop's preferred scheme; none when it states no preference.
  using DesktopScheme = std::function<std::optional<ColorScheme>()>;

  // The process-wide instance, created on first use and never released. Main thread only.
  static Appearance& shared();

  explicit Appearance(QObject* parent = nullptr);
  ~Appearance() override;

  AppearanceMode mode() const { return mode_; }
  void setMode(AppearanceMode mode);
  // The scheme in force: the mode's, or for "system" the desktop's preference (light without one).
  ColorScheme scheme() const;

  // What "system" follows from now on; empty: nothing (light).
  void setDesktopScheme(DesktopScheme desktop);
  // The desktop's preference may have changed: the scheme in force is published again if it did.
  void desktopSchemeChanged();
  // Runs before `schemeChanged` on every change of the scheme in force (repainting the windows).
  void setRepaint(std::function<void()> repaint);

 Q_SIGNALS:
  void schemeChanged(ColorScheme scheme);

 private:
  void publishIfChanged();

  DesktopScheme desktop_;
  std::function<void()> repaint_;
  AppearanceMode mode_ = AppearanceMode::system;
  ColorScheme published_ = ColorScheme::light;
};
