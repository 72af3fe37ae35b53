// The appearance every view resolves its palette colours against. The mode (system, light, dark)
// is set by the app shell; "system" follows the desktop's colour-scheme preference as the
// freedesktop appearance portal reports it, and is light when the portal does not answer. A change
// of the effective scheme repaints every top-level window, so palette colours switch at the next
// paint.
#pragma once

#include <QObject>
#include <memory>
#include <optional>

#include "kit/appearance_mode.h"
#include "kit/theme.h"

class DesktopColorScheme;

class Appearance : public QObject {
  Q_OBJECT
 public:
  // The process-wide instance; it asks the session bus's portal on first use. Main thread only.
  static Appearance& shared();

  // `desktop` may be null: then "system" is light.
  explicit Appearance(std::unique_ptr<DesktopColorScheme> desktop, QObject* parent = nullptr);
  ~Appearance() override;

  AppearanceMode mode() const { return mode_; }
  void setMode(AppearanceMode mode);
  // The scheme in force: the mode's, or for "system" the desktop's preference (light without one).
  ColorScheme scheme() const;

 Q_SIGNALS:
  void schemeChanged(ColorScheme scheme);

 private:
  void publishIfChanged();

  std::unique_ptr<DesktopColorScheme> desktop_;
  AppearanceMode mode_ = AppearanceMode::system;
  ColorScheme published_ = ColorScheme::light;
};
