#include "kit/theme.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QWidget>

#include "platform/dbus/desktop_color_scheme.h"
#include "kit/appearance.h"
#include "kit/widgets/card_chrome.h"
#include "support/contrast_ratio.h"
#include "support/private_bus.h"
#include "support/test_env.h"

namespace {

using Theme::Colors::optionTints;

TEST(ThemeTest, DynamicColorsFollowTheScheme) {
  EXPECT_EQ(Theme::Colors::background.resolve(ColorScheme::light), QColor(0xF4, 0xED, 0xE2));
  EXPECT_EQ(Theme::Colors::background.resolve(ColorScheme::dark), QColor(0x1F, 0x1C, 0x18));
  // onTint is the one colour that is white in light and dark brown in dark.
  EXPECT_EQ(Theme::Colors::onTint.resolve(ColorScheme::light), QColor(Qt::white));
  EXPECT_EQ(Theme::Colors::onTint.resolve(ColorScheme::dark), QColor(0x24, 0x1E, 0x17));
  EXPECT_NEAR(Theme::Colors::hairline.resolve(ColorScheme::light).alphaF(), 0.10, 0.005);
  EXPECT_EQ(Theme::Colors::hairline.resolve(ColorScheme::dark).rgb() & 0xFFFFFF, 0xFFFFFFu);
  for (const auto* fixed : {&Theme::Colors::tendrelColdSurface, &Theme::Colors::onTendrel,
                            &Theme::Colors::onTendrelSecondary, &Theme::Colors::onTendrelTertiary,
                            &Theme::Colors::onCold, &Theme::Colors::onColdSecondary,
                            &Theme::Colors::onColdTertiary, &Theme::Colors::tendrelTrack,
                            &Theme::Colors::coldTrack})
    EXPECT_EQ(fixed->light(), fixed->dark());
  ASSERT_EQ(optionTints().size(), 5u);
  EXPECT_EQ(optionTints().front(), Theme::Colors::allow);
  EXPECT_EQ(optionTints()[2], Theme::Colors::accent);
  EXPECT_EQ(optionTints().back(), Theme::Colors::plum);
}

double contrast(const QColor& a, const QColor& b) { return testenv::contrastRatio(a, b); }

QColor over(const QColor& top, const QColor& below) {
  const double a = top.alphaF();
  return QColor::fromRgbF(static_cast<float>(top.redF() * a + below.redF() * (1 - a)),
                          static_cast<float>(top.greenF() * a + below.greenF() * (1 - a)),
                          static_cast<float>(top.blueF() * a + below.blueF() * (1 - a)));
}

TEST(ThemeTest, EveryTextColourReadsAtFourAndAHalfToOneOnEveryBackgroundInBothAppearances) {
  using namespace Theme::Colors;
  const std::pair<const char*, Theme::DynamicColor> texts[] = {
      {"textPrimary", textPrimary}, {"textSecondary", textSecondary}, {"textTertiary", textTertiary},
      {"accent", accent},           {"deny", deny}};
  const std::pair<const char*, Theme::DynamicColor> grounds[] = {
      {"background", background}, {"surface", surface}, {"elevated", elevated}};
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    for (const auto& [groundName, ground] : grounds) {
      const QColor plain = ground.resolve(scheme);
      const QColor filled = over(rowFill.resolve(scheme), plain);  // a row on it
      for (const auto& [textName, text] : texts) {
        const std::string what = std::string(textName) + " on " + groundName + (scheme == ColorScheme::dark ? " (dark)" : " (light)");
        EXPECT_GE(contrast(text.resolve(scheme), plain), 4.5) << what;
        EXPECT_GE(contrast(text.resolve(scheme), filled), 4.5) << what << " with a row fill";
      }
    }
  }
}

TEST(ThemeTest, AppearanceModeDecidesWhatViewsDraw) {
  Appearance& appearance = Appearance::shared();
  ASSERT_EQ(appearance.mode(), AppearanceMode::system);
  // No portal answers in the test: system is light.
  EXPECT_EQ(appearance.scheme(), ColorScheme::light);
  EXPECT_EQ(Theme::Colors::deny(), QColor(0x98, 0x4F, 0x47));
  QSignalSpy spy(&appearance, &Appearance::schemeChanged);
  appearance.setMode(AppearanceMode::dark);
  EXPECT_EQ(Theme::Colors::deny(), QColor(0xD6, 0x97, 0x8F));
  appearance.setMode(AppearanceMode::dark);
  appearance.setMode(AppearanceMode::light);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(Theme::Colors::deny(), QColor(0x98, 0x4F, 0x47));
  appearance.setMode(AppearanceMode::system);
  EXPECT_EQ(AppearanceModes::fromRaw("dark"), AppearanceMode::dark);
  EXPECT_FALSE(AppearanceModes::fromRaw("Dark"));
  EXPECT_EQ(AppearanceModes::rawValue(AppearanceMode::system), "system");
}

// The windows are repainted once per real change of the scheme, before the views hear of it.
TEST(ThemeTest, RepaintComesBeforeTheSchemeSignalOnRealChangesOnly) {
  Appearance appearance;
  QStringList calls;
  appearance.setRepaint([&] { calls << "repaint"; });
  QObject::connect(&appearance, &Appearance::schemeChanged, [&] { calls << "signal"; });
  std::optional<ColorScheme> desktop;
  appearance.setDesktopScheme([&] { return desktop; });
  EXPECT_TRUE(calls.isEmpty()) << "no preference: still light";
  desktop = ColorScheme::dark;
  appearance.desktopSchemeChanged();
  EXPECT_EQ(appearance.scheme(), ColorScheme::dark);
  appearance.setMode(AppearanceMode::dark);  // the same scheme in force
  appearance.setMode(AppearanceMode::light);
  appearance.setDesktopScheme({});
  EXPECT_EQ(calls, (QStringList{"repaint", "signal", "repaint", "signal"}));
  appearance.setMode(AppearanceMode::system);
  EXPECT_EQ(appearance.scheme(), ColorScheme::light) << "without a desktop, system is light";
  EXPECT_EQ(calls.size(), 4);
}

TEST(ThemeTest, CardChromeIsInheritedInsideACardOnly) {
  QWidget outside;
  QWidget card;
  auto* inner = new QWidget(new QWidget(&card));
  EXPECT_FALSE(CardChrome::find(&outside));
  EXPECT_EQ(CardChrome::of(&outside), CardChrome::ordinary());
  CardChrome::set(&card, CardChrome::cold);
  EXPECT_EQ(CardChrome::of(inner), CardChrome::cold);
  EXPECT_EQ(CardChrome::of(inner).primary.light(), QColor(Qt::white));
  CardChrome::set(&card, CardChrome::tendrel);
  EXPECT_EQ(CardChrome::of(inner), CardChrome::tendrel);
  EXPECT_FALSE(CardChrome::tendrel == CardChrome::cold);
  CardChrome::set(&card, std::nullopt);
  EXPECT_FALSE(CardChrome::find(inner));
}

// A stand-in for the desktop portal on a private bus.
class MockPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
 public:
  uint value = 1;
 public Q_SLOTS:
  QDBusVariant Read(const QString& nameSpace, const QString& key) {
    if (nameSpace != "org.freedesktop.appearance" || key != "color-scheme") return QDBusVariant(QString());
    // Older portals wrap the value in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
  }
};

TEST(DesktopColorSchemeTest, FollowsThePortalAndItsChanges) {
  EXPECT_EQ(DesktopColorScheme::fromPortalValue(0), DesktopColorScheme::Preference::none);
  EXPECT_EQ(DesktopColorScheme::fromPortalValue(7), DesktopColorScheme::Preference::none);

  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
  {
    QDBusConnection service = QDBusConnection::connectToBus(bus.address(), "portal-service");
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "portal-client");
    ASSERT_TRUE(service.isConnected() && client.isConnected());
    MockPortal portal;
    ASSERT_TRUE(service.registerObject("/org/freedesktop/portal/desktop", &portal,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.portal.Desktop"));

    DesktopColorScheme desktop(client);
    DesktopColorScheme* watched = &desktop;
    Appearance appearance;
    desktop.drive(appearance);  // as the shell hands the desktop in
    EXPECT_EQ(appearance.scheme(), ColorScheme::light);  // before the answer
    ASSERT_TRUE(testenv::waitUntil([&] { return appearance.scheme() == ColorScheme::dark; }));

    QSignalSpy spy(&appearance, &Appearance::schemeChanged);
    auto emitChange = [&](const QString& nameSpace, uint value) {
      QDBusMessage signal = QDBusMessage::createSignal(
          "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
      signal << nameSpace << QString("color-scheme") << QVariant::fromValue(QDBusVariant(value));
      service.send(signal);
    };
    emitChange("org.other.namespace", 2);
    emitChange("org.freedesktop.appearance", 2);
    ASSERT_TRUE(testenv::waitUntil([&] { return appearance.scheme() == ColorScheme::light; }));
    EXPECT_EQ(watched->preference(), DesktopColorScheme::Preference::light);
    EXPECT_EQ(spy.count(), 1);
    // A forced mode wins over the desktop.
    emitChange("org.freedesktop.appearance", 1);
    ASSERT_TRUE(testenv::waitUntil(
        [&] { return watched->preference() == DesktopColorScheme::Preference::dark; }));
    appearance.setMode(AppearanceMode::light);
    EXPECT_EQ(appearance.scheme(), ColorScheme::light);
  }
  QDBusConnection::disconnectFromBus("portal-service");
  QDBusConnection::disconnectFromBus("portal-client");
}

}  // namespace

#include "theme_test.moc"
