// The real cards in the real grid: the cockpit window of a client of a private X desktop under
// openbox, in the two-column layout with the fake agent's card and a shell card, both wide. What
// each header and footer shows, the veil over every row of a dimmed card's terminal (text rows
// included, after output that arrived while dimmed), and a copied name read back with xclip.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

class CardGridDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Wide enough for a 1500-point card area with the workbench's side columns beside it.
    const QString why = desktop.start(2200, 1000);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(testenv::installFakeAgent());
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", testenv::home());
    env.insert("FAKE_CLAUDE_SOCKET", "1");
    client = desktop.launch(testenv::binary("card_grid_client"), {folder("shellcard"), folder("agentcard")}, env);
    window = desktop.findWindow("Cockpit", 60000);
    ASSERT_FALSE(window.isEmpty());
    command("resize 1500 900");
    desktop.run("xdotool", {"windowactivate", "--sync", window});
    ASSERT_TRUE(said("cards 2"));
  }
  static QString folder(const QString& name) {
    const QString path = testenv::home() + "/w/" + name;
    QDir().mkpath(path);
    return path;
  }
  // Waits until the client's latest line of that kind (with its card index) satisfies `holds`.
  bool waitFor(const QString& kind, const std::function<bool(const QString&)>& holds) {
    return testenv::waitUntil([&] {
      read();
      return latest.contains(kind) && holds(latest.value(kind));
    }, testenv::kSlowWait);
  }
  bool said(const QString& line) {
    const QString kind = line.section(' ', 0, 0);
    const bool perCard = kind != "cards" && kind != "active";
    const QString key = perCard ? kind + ' ' + line.section(' ', 1, 1) : kind;
    return waitFor(key, [&](const QString& got) { return got == line; });
  }
  QStringList items(const QString& kind, int index) {
    read();
    return latest.value(kind + ' ' + QString::number(index)).section(' ', 2).split(',', Qt::SkipEmptyParts);
  }
  void read() {
    unread += client->readAllStandardOutput();
    const qsizetype end = unread.lastIndexOf('\n') + 1;
    for (const QByteArray& bytes : unread.left(end).split('\n')) {
      const QString line = QString::fromUtf8(bytes);
      if (line.isEmpty()) continue;
      const QString kind = line.section(' ', 0, 0);
      const bool perCard = kind != "cards" && kind != "active";
      latest[perCard ? kind + ' ' + line.section(' ', 1, 1) : kind] = line;
    }
    unread.remove(0, end);
  }
  void command(const QString& line) {
    client->write((line + "\n").toUtf8());
    client->waitForBytesWritten(10000);
  }
  QRect terminalOnScreen(int index) {
    command(QStringLiteral("where %1").arg(index));
    QRect rect;
    waitFor(QStringLiteral("at %1").arg(index), [&](const QString& line) {
      const QStringList parts = line.split(' ');
      rect = QRect(parts[2].toInt(), parts[3].toInt(), parts[4].toInt(), parts[5].toInt());
      return rect.width() > 0;
    });
    return rect;
  }

  overlaytest::DesktopSession desktop;
  QProcess* client = nullptr;
  QString window;
  QByteArray unread;
  QHash<QString, QString> latest;
};

bool near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of `rect` in `image` within `tolerance` of `color`.
int countNear(const QImage& image, const QRect& rect, QRgb color, int tolerance) {
  int count = 0;
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      if (near(image.pixel(x, y), color, tolerance)) ++count;
  return count;
}

}  // namespace

// The agent comes first in store order (a new card goes first), the shell second.
TEST_F(CardGridDesktopTest, BothWideCardsShowTheirItemsAndADimmedCardIsVeiledOnEveryRow) {
  const auto wide = [](const QString& line) { return line.section(' ', 2).toDouble() >= 475; };
  ASSERT_TRUE(waitFor("width 0", wide)) << latest.value("width 0").toStdString();
  ASSERT_TRUE(waitFor("width 1", wide)) << latest.value("width 1").toStdString();

  // The shell has no program icon.
  EXPECT_TRUE(waitFor("header 1", [&](const QString&) {
    return items("header", 1) == QStringList{"checkbox", "star", "name", "rename", "scratchpad", "focus", "close"};
  })) << items("header", 1).join(',').toStdString();

  // Paired with the fake's session: star, pencil, bell, the link strip and the antenna (the fork
  // menu joins once the session's transcript is seen).
  ASSERT_TRUE(testenv::waitUntil([&] {
    command("resolve");
    return waitFor("paired 0", [](const QString& line) { return line.endsWith(" 1"); });
  }, testenv::kSlowWait));
  EXPECT_TRUE(waitFor("header 0", [&](const QString&) {
    QStringList shown = items("header", 0);
    shown.removeAll("fork");
    return shown == QStringList{"icon", "checkbox", "star", "name", "rename", "bell", "scratchpad", "links", "focus", "close"};
  })) << items("header", 0).join(',').toStdString();
  EXPECT_TRUE(said("state 0 antenna.radiowaves.left.and.right")) << latest.value("state 0").toStdString();
  EXPECT_TRUE(waitFor("footer 0", [&](const QString&) {
    const QStringList shown = items("footer", 0);
    return shown.first() == "badge:sparkle" && shown.contains("state") && shown.contains("context") &&
           shown.contains("usage") && shown.contains("cache");
  })) << items("footer", 0).join(',').toStdString();
  EXPECT_TRUE(waitFor("footer 1", [&](const QString&) {
    const QStringList shown = items("footer", 1);
    return !shown.isEmpty() && shown.first() == "badge:terminal" && shown.contains("usage") &&
           !shown.contains("state") && !shown.contains("context") && !shown.contains("cache");
  })) << items("footer", 1).join(',').toStdString();

  // The agent takes the keyboard; output reaches the dimmed shell afterwards.
  command("focus 0");
  ASSERT_TRUE(said("active 0"));
  ASSERT_TRUE(said("dimmed 1 1"));
  read();
  const int paintsBefore = latest.value("paints 1").section(' ', 2).toInt();
  command("type 1 for i in 1 2 3 4 5 6 7 8; do echo veiled-row-$i-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx; done");
  ASSERT_TRUE(waitFor("paints 1", [&](const QString& line) { return line.section(' ', 2).toInt() > paintsBefore; }));
  const QRect agent = terminalOnScreen(0);
  const QRect shell = terminalOnScreen(1);
  ASSERT_FALSE(agent.isEmpty());
  ASSERT_FALSE(shell.isEmpty());
  // The rows the shell printed, top of its terminal: about 12 rows of text.
  const QRect textRows = shell.adjusted(12, 4, -12, 0);
  const QRect band(textRows.left(), textRows.top(), textRows.width(), std::min(160, textRows.height() / 3));
  const QRect emptyRows(shell.left() + 12, shell.bottom() - 60, shell.width() - 24, 40);
  const QRect agentEmpty(agent.left() + 12, agent.bottom() - 60, agent.width() - 24, 40);
  bool veiled = false;
  QString why;
  // Output can still be arriving: the check holds once the screen has settled.
  testenv::waitUntil([&] {
    const QImage screen = desktop.screenshot();
    if (screen.isNull()) return false;
    const QRgb plain = screen.pixel(agentEmpty.center());
    const QRgb dim = screen.pixel(emptyRows.center());
    const int unveiledInText = countNear(screen, band, plain, 2);
    const int veiledInText = countNear(screen, band, dim, 2);
    int ink = 0;  // glyph pixels: the printed rows are there
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x) ink += qGray(screen.pixel(x, y)) < 90 ? 1 : 0;
    why = QStringLiteral("plain %1 dim %2: %3 unveiled and %4 veiled pixels among the text rows")
              .arg(QColor(plain).name(), QColor(dim).name()).arg(unveiledInText).arg(veiledInText) + QStringLiteral(", %1 ink").arg(ink);
    // About 68 % of the plain background under the veil, and no plain pixel left among the rows.
    const double ratio = double(qGreen(dim)) / std::max(1, qGreen(plain));
    veiled = ratio > 0.6 && ratio < 0.76 && unveiledInText == 0 && veiledInText > band.width() * band.height() / 2 &&
             ink > 500;
    return veiled;
  }, testenv::kSlowWait);
  EXPECT_TRUE(veiled) << why.toStdString();

  // The shell's name (it has no address), copied to the clipboard and read back by another client.
  read();
  const QString name = latest.value("name 1").section(' ', 2);
  ASSERT_FALSE(name.isEmpty());
  command("copy 1");
  QString copied;
  EXPECT_TRUE(testenv::waitUntil([&] {
    copied = desktop.run("xclip", {"-o", "-selection", "clipboard"});
    return copied == name;
  }, testenv::kSlowWait)) << copied.toStdString() << " != " << name.toStdString();
}
