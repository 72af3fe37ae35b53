#include "kit/appearance.h"

#include <QApplication>
#include <QWidget>

#include "platform/dbus/desktop_color_scheme.h"

Appearance& Appearance::shared() {
  static Appearance* instance = new Appearance(std::make_unique<DesktopColorScheme>());
  return *instance;
}

Appearance::Appearance(std::unique_ptr<DesktopColorScheme> desktop, QObject* parent)
    : QObject(parent), desktop_(std::move(desktop)) {
  if (desktop_)
    connect(desktop_.get(), &DesktopColorScheme::preferenceChanged, this, &Appearance::publishIfChanged);
  published_ = scheme();
}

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
  if (desktop_ && desktop_->preference() == DesktopColorScheme::Preference::dark) return ColorScheme::dark;
  return ColorScheme::light;
}

void Appearance::publishIfChanged() {
  const ColorScheme now = scheme();
  if (now == published_) return;
  published_ = now;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    for (QWidget* window : QApplication::topLevelWidgets()) window->update();
  Q_EMIT schemeChanged(now);
}
