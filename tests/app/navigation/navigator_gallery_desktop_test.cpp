// The gallery window on a private X desktop: the hover rail appears without moving the content,
// a bubble opens after a 2 s rest, and a real drag of a grip delivers the card's payload to a
// drop target, after which no cursor of ours is left on the application's override stack. A row's
// bubble and hover go once its menu takes the pointer, and stay gone through the sheet its entry
// opens and after it closes.
#include <gtest/gtest.h>

#include <functional>

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "support/desktop_session.h"
#include "kit/theme.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;
using overlaytest::DesktopSession;

struct GalleryRowPlace {
  QString id;
  int depth = 0;
  QString card;
  QRect rect;
};

int luminance(const QColor& c) { return (c.red() * 299 + c.green() * 587 + c.blue() * 114) / 1000; }

class NavigatorGalleryDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1280, 800);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    QProcessEnvironment env;
    env.insert("HOME", testenv::home());
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    gallery = desktop.launch(testenv::binary("navigator-gallery"), {}, env);
    ASSERT_TRUE(waitForLine(QRegularExpression("^ready$"), 30s)) << output.toStdString();
    for (const QString& line : output.split('\n')) {
      const QStringList f = line.split(' ');
      if (f.size() == 8 && f[0] == "row")
        rows.push_back({f[1], f[2].toInt(), f[3], QRect(f[4].toInt(), f[5].toInt(), f[6].toInt(), f[7].toInt())});
      if (f.size() == 5 && f[0] == "target") target = QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt());
    }
    ASSERT_GE(rows.size(), 4u);
    ASSERT_TRUE(target.isValid());
  }

  bool waitForLine(const QRegularExpression& pattern, std::chrono::milliseconds timeout = 20s) {
    return testenv::waitUntil(
        [&] {
          output += QString::fromUtf8(gallery->readAllStandardOutput());
          for (const QString& line : output.split('\n'))
            if (pattern.match(line).hasMatch()) return true;
          return false;
        },
        timeout);
  }
  QString lastLineMatching(const QRegularExpression& pattern) {
    output += QString::fromUtf8(gallery->readAllStandardOutput());
    QString last;
    for (const QString& line : output.split('\n'))
      if (pattern.match(line).hasMatch()) last = line;
    return last;
  }
  void pointerTo(QPoint p) {
    desktop.run("xdotool", {"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())});
  }
  // Screenshots until one satisfies `ready` (the app has repainted), or the deadline passes;
  // the last one taken either way.
  QImage shotWhen(const std::function<bool(const QImage&)>& ready) {
    QImage shot;
    testenv::waitUntil([&] { return ready(shot = desktop.screenshot()); }, 20s);
    return shot;
  }
  // The leftmost column of ink (text and glyphs, much darker than the row's ground) in a band.
  static int leftmostInk(const QImage& shot, const QRect& band) {
    const int ground = luminance(shot.pixelColor(band.right(), band.top()));
    for (int x = band.left(); x <= band.right(); ++x)
      for (int y = band.top(); y <= band.bottom(); ++y)
        if (ground - luminance(shot.pixelColor(x, y)) > 50) return x;
    return -1;
  }
  static int inkCount(const QImage& shot, const QRect& band, int ground) {
    int n = 0;
    for (int x = band.left(); x <= band.right(); ++x)
      for (int y = band.top(); y <= band.bottom(); ++y)
        if (ground - luminance(shot.pixelColor(x, y)) > 40) ++n;
    return n;
  }

  DesktopSession desktop;
  QProcess* gallery = nullptr;
  QString output;
  std::vector<GalleryRowPlace> rows;
  QRect target;
};

TEST_F(NavigatorGalleryDesktopTest, HoverRailBubbleAndARealDragOfAGrip) {
  // The first row: depth 0, two actions and a menu (a 76-point rail), meta text, a grip.
  const GalleryRowPlace row = rows.front();
  ASSERT_EQ(row.depth, 0);
  pointerTo(target.center());
  const QRect contentBand(row.rect.left() + 4, row.rect.top() + 4, 120, row.rect.height() - 8);
  // The rail's two action buttons; its menu button shares the trailing end with the short meta
  // text ("2m"), which lies over the rail at rest and fades under it.
  const QRect railBand(row.rect.right() - 72, row.rect.top() + 4, 44, row.rect.height() - 8);
  const auto groundOf = [&](const QImage& shot) {
    return luminance(shot.pixelColor(row.rect.left() + 200, row.rect.center().y()));
  };
  // At rest once the app has painted the row without its rail (a hover it had ends with the move).
  const QImage atRest = shotWhen([&](const QImage& shot) {
    return leftmostInk(shot, contentBand) >= contentBand.left() && inkCount(shot, railBand, groundOf(shot)) == 0;
  });
  const int ground = groundOf(atRest);
  const int inkAtRest = leftmostInk(atRest, contentBand);
  ASSERT_GE(inkAtRest, contentBand.left());
  EXPECT_EQ(inkCount(atRest, railBand, ground), 0);

  pointerTo(QPoint(row.rect.left() + 200, row.rect.center().y()));
  const QImage hovered = shotWhen([&](const QImage& shot) { return inkCount(shot, railBand, ground) > 10; });
  EXPECT_EQ(leftmostInk(hovered, QRect(contentBand.left() + 16, contentBand.top(), 100, contentBand.height())),
            leftmostInk(atRest, QRect(contentBand.left() + 16, contentBand.top(), 100, contentBand.height())));
  EXPECT_GT(inkCount(hovered, railBand, ground), 10);  // the rail's glyphs

  // After a 2 s rest, the bubble, filled with the elevated colour.
  ASSERT_TRUE(waitForLine(QRegularExpression("^bubble shown "), 10s)) << output.toStdString();
  const QStringList b = lastLineMatching(QRegularExpression("^bubble shown ")).split(' ');
  ASSERT_EQ(b.size(), 6);
  const QRect bubble(b[2].toInt(), b[3].toInt(), b[4].toInt(), b[5].toInt());
  EXPECT_LE(bubble.width(), 260);
  const QRect inner = bubble.adjusted(3, 3, -3, -3);
  const auto elevatedIn = [&](const QImage& shot) {
    int elevated = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
      for (int x = inner.left(); x <= inner.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        for (const QColor& e : {Theme::Colors::elevated.light(), Theme::Colors::elevated.dark()})
          if (std::abs(c.red() - e.red()) + std::abs(c.green() - e.green()) + std::abs(c.blue() - e.blue()) <= 6)
            ++elevated;
      }
    return elevated;
  };
  // The line is printed when the bubble is shown; the screen has it once the server composites it.
  const QImage withBubble = shotWhen([&](const QImage& shot) { return elevatedIn(shot) > inner.width() * inner.height() / 2; });
  EXPECT_GT(elevatedIn(withBubble), inner.width() * inner.height() / 2);

  // The grip, shown while the row is hovered, dragged onto the drop target.
  const QPoint grip(row.rect.left() + 8, row.rect.center().y());
  pointerTo(grip);
  desktop.run("xdotool", {"mousedown", "1"});
  QThread::msleep(100);
  for (int step = 1; step <= 12; ++step) {
    const QPoint p = grip + (target.center() - grip) * step / 12;
    desktop.run("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())});
    QThread::msleep(60);
  }
  QThread::msleep(200);
  desktop.run("xdotool", {"mouseup", "1"});
  ASSERT_TRUE(waitForLine(QRegularExpression("^dropped: "), 10s)) << output.toStdString();
  EXPECT_EQ(lastLineMatching(QRegularExpression("^dropped: ")), "dropped: navsess:" + row.card.toUpper());
  EXPECT_TRUE(output.contains("drag begun: navsess:" + row.card.toUpper()));

  // Afterwards, away from every control: nothing of ours on the override stack.
  pointerTo(QPoint(target.center().x(), target.bottom() + 40));
  EXPECT_TRUE(testenv::waitUntil(
      [&] { return lastLineMatching(QRegularExpression("^cursors ")) == "cursors depth=0 override=0"; }, 5s))
      << output.toStdString();
  // Nor is the dragged row drawn hovered, though Qt hovers it again at its old place.
  EXPECT_TRUE(testenv::waitUntil([&] { return lastLineMatching(QRegularExpression("^hovered ")) == "hovered "; }, 5s))
      << output.toStdString();
}

TEST_F(NavigatorGalleryDesktopTest, ARowsHintAndHoverGoWhileItsMenuAndItsSheetHoldThePointer) {
  const GalleryRowPlace row = rows.front();
  const auto last = [&](const char* prefix) { return lastLineMatching(QRegularExpression(QStringLiteral("^") + prefix)); };
  const auto rowHovered = [&] { return last("hovered ").mid(8).split(',').contains(row.id); };
  const QPoint onRow(row.rect.left() + 200, row.rect.center().y());
  pointerTo(onRow);
  ASSERT_TRUE(waitForLine(QRegularExpression("^bubble shown "), 10s)) << output.toStdString();
  ASSERT_TRUE(rowHovered()) << output.toStdString();

  // A right click opens the row's menu at the pointer, which goes down to its entry.
  desktop.run("xdotool", {"click", "3"});
  ASSERT_TRUE(waitForLine(QRegularExpression("^menu shown " + QRegularExpression::escape(row.id)), 10s))
      << output.toStdString();
  const QPoint entry = onRow + QPoint(30, row.rect.height() / 2 + 6);  // below the row, on the menu
  pointerTo(entry);
  EXPECT_TRUE(testenv::waitUntil(
      [&] {
        output += QString::fromUtf8(gallery->readAllStandardOutput());
        return last("bubble ") == "bubble hidden" && !rowHovered();
      },
      10s))
      << "while the menu is open: " << output.toStdString();

  // The entry opens a sheet; the pointer goes to a place of the blocked window where no row is. No
  // bubble opens over the sheet in the 2 s a rest takes, nor after the sheet closes.
  const qsizetype sheetAt = output.size();
  desktop.click(entry.x(), entry.y());
  ASSERT_TRUE(waitForLine(QRegularExpression("^sheet shown$"), 10s)) << output.toStdString();
  pointerTo(QPoint(target.center().x(), target.bottom() + 40));
  const auto bubbleSince = [&](qsizetype from) {
    output += QString::fromUtf8(gallery->readAllStandardOutput());
    return output.mid(from).contains(QStringLiteral("\nbubble shown "));
  };
  EXPECT_FALSE(testenv::waitUntil([&] { return bubbleSince(sheetAt); }, 3s)) << output.toStdString();
  desktop.run("xdotool", {"key", "Escape"});
  ASSERT_TRUE(waitForLine(QRegularExpression("^sheet closed$"), 10s)) << output.toStdString();
  const qsizetype closedAt = output.size();
  EXPECT_FALSE(testenv::waitUntil([&] { return bubbleSince(closedAt); }, 3s)) << output.toStdString();
  EXPECT_FALSE(rowHovered()) << output.toStdString();
}

}  // namespace
