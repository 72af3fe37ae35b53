#include "platform/dbus/desktop_color_scheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPointer>

#include "kit/appearance.h"
#include "platform/dbus/session_bus.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Read answers a variant that some portal versions wrap once more.
uint unwrapNumber(QVariant value, bool* ok) {
  for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>() &&
                      value.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth)
    value = value.value<QDBusVariant>().variant();
  return value.toUInt(ok);
}

}  // namespace

DesktopColorScheme::DesktopColorScheme() : DesktopColorScheme(SessionBus::connection()) {}

DesktopColorScheme::DesktopColorScheme(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
  if (!bus_.isConnected()) return;
  bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
               SLOT(onSettingChanged(QDBusMessage)));
  readInitial();
}

DesktopColorScheme::Preference DesktopColorScheme::fromPortalValue(uint value) {
  if (value == 1) return Preference::dark;
  if (value == 2) return Preference::light;
  return Preference::none;
}

void DesktopColorScheme::readInitial() {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
  call << kNamespace << kKey;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 2000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    const QDBusMessage reply = w->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    bool ok = false;
    const uint value = unwrapNumber(reply.arguments().constFirst(), &ok);
    if (ok) apply(fromPortalValue(value));
  });
}

void DesktopColorScheme::onSettingChanged(const QDBusMessage& message) {
  const QVariantList args = message.arguments();
  if (args.size() < 3 || args[0].toString() != kNamespace || args[1].toString() != kKey) return;
  bool ok = false;
  const uint number = unwrapNumber(args[2], &ok);
  apply(ok ? fromPortalValue(number) : Preference::none);
}

void DesktopColorScheme::apply(Preference preference) {
  if (preference == preference_) return;
  preference_ = preference;
  Q_EMIT preferenceChanged();
}

void DesktopColorScheme::drive(Appearance& appearance) {
  appearance.setDesktopScheme([watcher = QPointer<DesktopColorScheme>(this)]() -> std::optional<ColorScheme> {
    if (!watcher) return std::nullopt;
    switch (watcher->preference()) {
      case Preference::dark: return ColorScheme::dark;
      case Preference::light: return ColorScheme::light;
      case Preference::none: break;
    }
    return std::nullopt;
  });
  connect(this, &DesktopColorScheme::preferenceChanged, &appearance, &Appearance::desktopSchemeChanged);
}
