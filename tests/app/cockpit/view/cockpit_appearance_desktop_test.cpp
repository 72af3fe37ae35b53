#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>

#include "support/contrast_ratio.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// The cockpit window on a real desktop switched Light, Dark and back to System while it stays
// shown: each time the card header's name, the footer's state and the keep-awake slider's track
// read against what lies around them, and the terminal takes the scheme's background.
class CockpitAppearanceDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1440, 900);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString folder = testenv::home() + QStringLiteral("/project");
    QDir().mkpath(folder);
    client = desktop.launch(testenv::binary(QStringLiteral("cockpit_appearance_client")), {folder});
    ASSERT_TRUE(waitFor("shown")) << desktop.describe().toStdString();
  }
  bool waitFor(const QString& line) {
    bool seen = false;
    testenv::waitUntil([&] {
      while (client->canReadLine()) seen |= QString::fromUtf8(client->readLine().trimmed()) == line;
      return seen;
    }, std::chrono::seconds(60));
    return seen;
  }
  // Where the client's widgets are, once all four are up.
  QHash<QString, QRect> where() {
    QHash<QString, QRect> rects;
    testenv::waitUntil([&] {
      client->write("where\n");
      QHash<QString, QRect> now;
      bool done = false;
      testenv::waitUntil([&] {
        while (client->canReadLine()) {
          const QStringList w = QString::fromUtf8(client->readLine().trimmed()).split(' ');
          if (w.size() == 5) now.insert(w[0], QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt()));
          done |= w.value(0) == QLatin1String("done");
        }
        return done;
      }, std::chrono::seconds(20));
      rects = now;
      return rects.size() == 4;
    }, std::chrono::seconds(60));
    return rects;
  }
  static QColor commonest(const QImage& image, const QRect& region) {
    QHash<QRgb, int> counts;
    for (int y = region.top(); y <= region.bottom(); ++y)
      for (int x = region.left(); x <= region.right(); ++x)
        if (image.rect().contains(x, y)) ++counts[image.pixel(x, y) | 0xff000000];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
      if (it.value() > most) best = it.key(), most = it.value();
    return QColor::fromRgb(best);
  }
  // The text's contrast: the pixel in `region` that stands out most from the region's commonest
  // colour (its background), against that background.
  static double textContrast(const QImage& image, const QRect& region) {
    const QColor ground = commonest(image, region);
    double best = 1;
    for (int y = region.top(); y <= region.bottom(); ++y)
      for (int x = region.left(); x <= region.right(); ++x)
        if (image.rect().contains(x, y)) best = std::max(best, testenv::contrastRatio(image.pixelColor(x, y), ground));
    return best;
  }
  static double lightness(const QColor& c) { return c.lightnessF(); }

  struct Reading {
    double name = 0, state = 0, track = 0;
    double terminalLightness = 0;
  };
  Reading read(const QString& mode) {
    const QHash<QString, QRect> at = where();
    EXPECT_EQ(at.size(), 4) << mode.toStdString();
    const QImage shot = desktop.screenshot();
    Reading r;
    r.name = textContrast(shot, at.value("name"));
    r.state = textContrast(shot, at.value("state"));
    // The track's own colour against the panel around it (a band above and below).
    const QRect track = at.value("track");
    const QColor trackColour = commonest(shot, track.adjusted(4, 2, -4, -2));
    const QRect around = track.adjusted(0, -6, 0, 6);
    const QColor ground = commonest(shot, QRect(around.left(), around.top(), around.width(), 4));
    r.track = testenv::contrastRatio(trackColour, ground);
    r.terminalLightness = lightness(commonest(shot, at.value("terminal")));
    std::printf("%s: name %.2f state %.2f track %.2f terminal %.2f\n", qPrintable(mode), r.name, r.state, r.track,
                r.terminalLightness);
    return r;
  }
  Reading switchTo(const QString& mode) {
    client->write(("appearance " + mode + "\n").toUtf8());
    EXPECT_TRUE(waitFor("appearance " + mode));
    // The repaint follows the change at once; give the server time to show it by asking again.
    Reading r;
    testenv::waitUntil([&] {
      r = read(mode);
      return (mode == "dark") == (r.terminalLightness < 0.5);
    }, std::chrono::seconds(30));
    return r;
  }

  overlaytest::DesktopSession desktop;
  QProcess* client = nullptr;
};

}  // namespace

TEST_F(CockpitAppearanceDesktopTest, LightDarkAndSystemEachReadWithoutHidingTheWindow) {
  for (const QString& mode : {QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("system")}) {
    SCOPED_TRACE(mode.toStdString());
    const Reading r = switchTo(mode);
    EXPECT_GE(r.name, 4.5) << "the card header's name";
    EXPECT_GE(r.state, 4.5) << "the footer's state";
    EXPECT_GE(r.track, 3.0) << "the keep-awake slider's track against the panel";
    // System on a desktop that states no scheme is light.
    if (mode == QLatin1String("dark"))
      EXPECT_LT(r.terminalLightness, 0.5) << "the terminal follows";
    else
      EXPECT_GT(r.terminalLightness, 0.5) << "the terminal follows";
  }
}
