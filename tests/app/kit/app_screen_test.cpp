#include "kit/app_screen.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "kit/debug_log.h"
#include "kit/desktop_coordinates.h"
#include "kit/desktop/dock_presence.h"

namespace {

TEST(AppScreenTest, AnchorTextForms) {
  struct Case {
    QString text;
    std::optional<QPointF> expected;
  };
  const std::vector<Case> cases = {
      {"120,40", QPointF(120, 40)},   {"120,,40", QPointF(120, 40)}, {"120,x,40", QPointF(120, 40)},
      {"612.0,47.5", QPointF(612, 47.5)}, {"120", std::nullopt},   {"1,2,3", std::nullopt},
      {"", std::nullopt},             {",,", std::nullopt},         {"-5.5,-7", QPointF(-5.5, -7)},
  };
  for (const auto& c : cases) EXPECT_EQ(AppScreen::parseAnchor(c.text), c.expected) << c.text.toStdString();
}

TEST(AppScreenTest, CurrentScreenChoice) {
  QScreen* only = QGuiApplication::primaryScreen();
  ASSERT_NE(only, nullptr);
  QSettings settings;
  settings.clear();
  // No choice, no anchor: the first screen.
  EXPECT_EQ(AppScreen::current(), QGuiApplication::screens().first());
  EXPECT_EQ(AppScreen::preferredScreen(), nullptr);

  // The number is stable and never 0.
  const std::uint32_t id = AppScreen::displayID(only);
  EXPECT_NE(id, 0u);
  EXPECT_EQ(id, AppScreen::displayID(only));
  EXPECT_EQ(AppScreen::displayID(nullptr), 0u);

  settings.setValue(AppScreen::kDisplayKey, QString::number(id));
  EXPECT_EQ(AppScreen::preferredScreen(), only);
  // A display that is not connected, or a number out of range, is no preference; the value stays.
  for (const QString& stored : {QString::number(id ^ 1u), QString("0"), QString("-3"),
                                QString("4294967296"), QString("abc")}) {
    settings.setValue(AppScreen::kDisplayKey, stored);
    EXPECT_EQ(AppScreen::preferredScreen(), nullptr) << stored.toStdString();
    EXPECT_EQ(AppScreen::current(), QGuiApplication::screens().first());
  }
  EXPECT_TRUE(settings.contains(AppScreen::kDisplayKey));

  // An anchor in bottom-left coordinates (bottom left origin) is found on its screen, including a
  // point in the top strip outside the available area.
  settings.remove(AppScreen::kDisplayKey);
  const QRect g = only->geometry();
  const QPointF topStrip = DesktopCoordinates::toBottomLeft(QPointF(g.center().x(), g.top() + 2));
  settings.setValue(AppScreen::kPromptAnchorKey,
                    QString("%1,%2").arg(topStrip.x()).arg(topStrip.y()));
  EXPECT_EQ(AppScreen::promptAnchor(), topStrip);
  EXPECT_EQ(AppScreen::screenContaining(DesktopCoordinates::toQt(topStrip)), only);
  EXPECT_EQ(AppScreen::current(), only);
  // Off every screen: the first screen again.
  settings.setValue(AppScreen::kPromptAnchorKey, "-5000,-5000");
  EXPECT_EQ(AppScreen::screenContaining(DesktopCoordinates::toQt(QPointF(-5000, -5000))), nullptr);
  EXPECT_EQ(AppScreen::current(), QGuiApplication::screens().first());
}

TEST(AppScreenTest, CoordinatesFlipAtThePrimaryBottom) {
  const QRect g = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(DesktopCoordinates::toQt(QPointF(10, 0)), QPointF(10, g.bottom() + 1));
  EXPECT_EQ(DesktopCoordinates::toBottomLeft(QPointF(10, g.top())), QPointF(10, g.height()));
  const QPointF p(123.5, 456.25);
  EXPECT_EQ(DesktopCoordinates::toBottomLeft(DesktopCoordinates::toQt(p)), p);
}

TEST(AppScreenTest, LabelNamesSizeInPoints) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect g = screen->geometry();
  EXPECT_EQ(AppScreen::label(screen),
            screen->name() + " \u2014 " + QString::number(g.width()) + "\u00D7" + QString::number(g.height()));
}

QString logText() {
  QFile log(DebugLog::logFile());
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll());
}

TEST(DockPresenceTest, HoldersAndTheirDiagnostic) {
  using DockPresence::Holder;
  EXPECT_EQ(DockPresence::holderFromRaw("camera-prompt"), Holder::cameraPrompt);
  EXPECT_EQ(DockPresence::rawValue(Holder::folderPrompt), "folder-prompt");
  EXPECT_FALSE(DockPresence::holderFromRaw("Settings"));
  EXPECT_TRUE(DockPresence::holders().empty());

  DockPresence::acquire(Holder::settingsWindow);
  DockPresence::acquire(Holder::vaultWindow);
  DockPresence::acquire(Holder::vaultWindow);  // present once
  EXPECT_EQ(DockPresence::holders().size(), 2u);
  EXPECT_EQ(DockPresence::holdersField(), "settings,vault");
  DockPresence::release(Holder::settingsWindow);
  EXPECT_EQ(DockPresence::holdersField(), "vault");
  DockPresence::release(Holder::cockpitWindow);  // not present: nothing
  DockPresence::release(Holder::vaultWindow);
  EXPECT_TRUE(DockPresence::holders().empty());

  // Logged only when the wanted policy changes: regular once, accessory once.
  const QString text = logText();
  EXPECT_EQ(text.count("dock_presence para=\"regular\" ok=\"true\" holders=\"settings\""), 1)
      << text.toStdString();
  EXPECT_EQ(text.count("dock_presence"), 2) << text.toStdString();
  EXPECT_EQ(text.count("para=\"accessory\" ok=\"true\" holders=\"-\""), 1);
}

}  // namespace
