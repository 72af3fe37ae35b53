#include "kit/appearance.h"

#include <utility>

Appearance& Appearance::shared() {
  static Appearance* instance = new Appearance();
  return *instance;
}

Appearance::Appearance(QObject* parent) : QObject(parent) { published_ = scheme(); }

Appearance::~Appearance() = default;

void Appearance::setMode(AppearanceMode mode) {
  mode_ = mode;
  publishIfChanged();
}

ColorScheme Appearance::scheme() const {
  switch (mode_) {
    case AppearanceMode::light: return ColorScheme::light;
    case AppearanceMode::dark: return ColorScheme::dark;
    case AppearanceMode::system: break;
  }
  if (desktop_ && desktop_() == ColorScheme::dark) return ColorScheme::dark;
  return ColorScheme::light;
}

void Appearance::setDesktopScheme(DesktopScheme desktop) {
  desktop_ = std::move(desktop);
  publishIfChanged();
}

void Appearance::desktopSchemeChanged() { publishIfChanged(); }

void Appearance::setRepaint(std::function<void()> repaint) { repaint_ = std::move(repaint); }

void Appearance::publishIfChanged() {
  const ColorScheme now = scheme();
  if (now == published_) return;
  published_ = now;
  if (repaint_) repaint_();
  Q_EMIT schemeChanged(now);
}
