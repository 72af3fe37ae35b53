#include <gtest/gtest.h>
#include <optional>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "support/desktop_session.h"
#include "support/strut_dock.h"
#include "support/test_env.h"

namespace {

// The usage dashboard's floating panel on a 1200 × 1400 desktop (tall enough for every block) under openbox with a 32-pixel dock
// at the top, opened as the app opens it, over a history whose turns all lie three weeks back: the
// week range is empty and "all" fills the dashboard.
constexpr QRect kWorkArea(0, 32, 1200, 1368);

struct PanelReport {
  QRect panel;
  bool moved = true;
  int need = 0;
  QRect last;
  qint64 turns = 0;
};

class UsageOverlayDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1200, 1400);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    dock = std::make_unique<overlaytest::StrutDock>(desktop.display(), 32);
    ASSERT_TRUE(testenv::waitUntil([&] {
      if (desktop.run("xprop", {"-root", "_NET_WORKAREA"}).contains(QStringLiteral("= 0, 32, 1200, 1368"))) return true;
      dock->map();
      return false;
    }, std::chrono::seconds(60))) << "the dock's strip reaches the work area\n" << desktop.describe().toStdString();
    writeOldTurns();
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), testenv::home());
    client = desktop.launch(testenv::binary(QStringLiteral("usage_panel_client")), {}, env);
    ASSERT_TRUE(waitForLine("shown").has_value()) << desktop.describe().toStdString();
    window = desktop.findWindow(QStringLiteral("Ambrel Usage"));
    ASSERT_FALSE(window.isEmpty()) << desktop.describe().toStdString();
  }

  // Two sessions of priced turns, 20 and 21 days old, in /work/alpha, and one of 22 days in
  // /work/beta.
  static void writeOldTurns() {
    for (int day : {20, 21, 22}) {
      const QString project = day == 22 ? QStringLiteral("beta") : QStringLiteral("alpha");
      const QString folder = testenv::home() + QStringLiteral("/.claude/projects/-work-") + project;
      QDir().mkpath(folder);
      QFile file(folder + QStringLiteral("/s%1.jsonl").arg(day));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      for (int turn = 0; turn < 8; ++turn) {
        const QString id = QStringLiteral("%1-%2").arg(day).arg(turn);
        const QJsonObject usage{{"input_tokens", 1200}, {"output_tokens", 800 + 40 * turn},
                                {"cache_read_input_tokens", 20000}, {"cache_creation_input_tokens", 1500}};
        const QJsonObject message{{"id", "msg_" + id}, {"model", "claude-haiku-4-5"}, {"usage", usage},
                                  {"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "ok"}}}}};
        const QDateTime at = QDateTime::currentDateTimeUtc().addDays(-day).addSecs(60 * turn);
        const QJsonObject line{{"type", "assistant"}, {"timestamp", at.toString(Qt::ISODateWithMs)},
                               {"requestId", "req_" + id}, {"sessionId", QStringLiteral("s%1").arg(day)},
                               {"cwd", "/work/" + project}, {"message", message}};
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
      }
    }
  }

  std::optional<QString> waitForLine(const QString& first) {
    std::optional<QString> found;
    testenv::waitUntil([&] {
      while (client->canReadLine()) {
        const QString line = QString::fromUtf8(client->readLine().trimmed());
        if (line.section(QLatin1Char(' '), 0, 0) == first) found = line;
      }
      return found.has_value();
    }, std::chrono::seconds(60));
    return found;
  }
  void send(const QByteArray& line) { client->write(line + '\n'); }
  // Project row `index` on the screen, and whether it is expanded; none when there is no row.
  std::optional<std::pair<QRect, bool>> row(int index) {
    send("row " + QByteArray::number(index));
    const QStringList w = waitForLine("row").value_or(QString()).split(QLatin1Char(' '));
    if (w.size() < 8) return std::nullopt;
    return std::pair{QRect(w[2].toInt(), w[3].toInt(), w[4].toInt(), w[5].toInt()), w[7] == "1"};
  }
  void pointAt(const QPoint& at) {
    desktop.run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  }
  bool waitForRow(int index, bool expanded) {
    return testenv::waitUntil([&] {
      const auto shown = row(index);
      return shown && shown->second == expanded;
    }, std::chrono::seconds(30));
  }
  // Rests the pointer on project row `index` until it has expanded. The row is asked for afresh
  // each time and the pointer moved onto it again, a pixel aside, as a person would: on a busy
  // machine the panel can still be re-centred after the position was read, and a pointer that
  // is already where it is sent makes no motion the row would see.
  bool hoverUntilExpanded(int index) {
    int nudge = 0;
    return testenv::waitUntil([&] {
      const auto shown = row(index);
      if (!shown) return false;
      if (shown->second) return true;
      pointAt(shown->first.center() + QPoint(nudge, 0));
      nudge = 1 - nudge;
      return false;
    }, std::chrono::seconds(60));
  }
  PanelReport report() {
    send("report");
    const QStringList w = waitForLine("panel").value_or(QString()).split(QLatin1Char(' '));
    if (w.size() < 14) return {};
    return {QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt()), w[6] == "1", w[8].toInt(),
            QRect(w[10].toInt(), w[11].toInt(), w[12].toInt(), w[13].toInt()), w.value(15).toLongLong()};
  }
  // The panel as the server has it agrees with what the client reports, and has stopped moving.
  // The panel once two reports agree and the server shows it; with `height`, once it has that
  // height too (a busy server can still show the old frame while a resize is on its way).
  PanelReport settled(std::optional<int> height = std::nullopt) {
    PanelReport last;
    testenv::waitUntil([&] {
      const PanelReport now = report();
      const bool same = now.panel == last.panel && desktop.geometry(window) == now.panel &&
                        (!height || now.panel.height() == *height);
      last = now;
      return same;
    }, std::chrono::seconds(60));
    return last;
  }
  static bool centred(const QRect& frame) {
    return std::abs(frame.center().x() - kWorkArea.center().x()) <= 1 &&
           (std::abs(frame.center().y() - kWorkArea.center().y()) <= 1 || frame.top() == kWorkArea.top() + 24);
  }

  overlaytest::DesktopSession desktop;
  std::unique_ptr<overlaytest::StrutDock> dock;
  QProcess* client = nullptr;
  QString window;
};

}  // namespace

TEST_F(UsageOverlayDesktopTest, TwentyRelayoutsAndTheirConfigureNotifiesLeaveThePanelCentred) {
  const PanelReport opened = settled();
  EXPECT_EQ(opened.panel.width(), 864);
  EXPECT_TRUE(centred(opened.panel)) << opened.panel.x() << "," << opened.panel.y();
  send("switch 20");
  ASSERT_TRUE(waitForLine("switched").has_value());
  const PanelReport after = settled();
  EXPECT_FALSE(after.moved) << "the window manager's move confirmations are not the user's drag";
  EXPECT_TRUE(centred(after.panel)) << after.panel.x() << "," << after.panel.y() << " " << after.panel.height();
  EXPECT_EQ(after.panel.width(), 864);
}

TEST_F(UsageOverlayDesktopTest, ContentThatGrowsAfterARangeSwitchIsLaidOutAtOnceAndNotClipped) {
  send("range week");
  ASSERT_TRUE(waitForLine("laidout").has_value());
  const PanelReport empty = settled();
  ASSERT_EQ(empty.turns, 0) << "the week holds none of the turns";
  send("range all");
  const QStringList laidOut = waitForLine("laidout").value_or(QString()).split(QLatin1Char(' '));
  ASSERT_EQ(laidOut.size(), 4);
  EXPECT_EQ(laidOut[1].toInt(), std::min(laidOut[2].toInt(), kWorkArea.height() - 48));
  // The pass that handles the dashboard's layout request, then the one relayout it schedules.
  EXPECT_LE(laidOut[3].toInt(), 2) << "event-loop passes before the panel is given its new height";
  const PanelReport full = settled(laidOut[1].toInt());
  EXPECT_GT(full.turns, 0);
  EXPECT_GT(full.panel.height(), empty.panel.height() + 200) << "the dashboard's blocks need far more room";
  EXPECT_GE(full.panel.height(), std::min(full.need, kWorkArea.height() - 48));
  // The last row lies wholly inside the window the server shows, and inside the work area.
  const std::optional<QRect> shown = desktop.geometry(window);
  ASSERT_TRUE(shown.has_value());
  EXPECT_TRUE(shown->contains(full.last)) << "last row " << full.last.y() << "+" << full.last.height() << " in "
                                          << shown->y() << "+" << shown->height();
  EXPECT_TRUE(kWorkArea.contains(*shown));
  EXPECT_TRUE(centred(full.panel));
}

TEST_F(UsageOverlayDesktopTest, PointingAtAProjectRowExpandsItHandsItOverAndLeavingTheBlockClosesIt) {
  // The "all" range, chosen from the start, holds the turns once the first scan is in.
  ASSERT_TRUE(testenv::waitUntil([&] { return report().turns > 0; }, std::chrono::seconds(60)));
  settled();
  const auto first = row(0);
  ASSERT_TRUE(first.has_value()) << "the history's two projects give two rows";
  const auto secondClosed = row(1);
  ASSERT_TRUE(secondClosed.has_value());
  EXPECT_FALSE(first->second);
  ASSERT_TRUE(hoverUntilExpanded(0)) << desktop.describe().toStdString();
  EXPECT_FALSE(row(1)->second);
  settled();  // the taller dashboard is centred anew
  // Straight on to the second row, wherever the first one's details have pushed it.
  // The row opens on its spring: the next one is pushed down as it grows. Both rows are read from
  // one still frame, since the taller panel is centred anew and so moves both rows on the screen.
  decltype(row(1)) second;
  decltype(row(0)) firstOpen;
  const int closedSpace = secondClosed->first.top() - first->first.bottom();
  EXPECT_TRUE(testenv::waitUntil(
      [&] {
        const PanelReport before = settled();
        firstOpen = row(0);
        second = row(1);
        if (report().panel != before.panel || !firstOpen || !second) return false;
        return firstOpen->first.height() > first->first.height() + 10 &&
               second->first.top() - firstOpen->first.bottom() == closedSpace;
      },
      std::chrono::seconds(30)))
      << "the open row's details push the next one down: row 0 " << first->first.height() << " px closed, "
      << (firstOpen ? firstOpen->first.height() : -1) << " open; space below it " << closedSpace << " closed, "
      << (firstOpen && second ? second->first.top() - firstOpen->first.bottom() : -1) << " open";
  ASSERT_TRUE(second.has_value());
  ASSERT_TRUE(hoverUntilExpanded(1));
  EXPECT_FALSE(row(0)->second);
  // Out of the panel: the open row closes after its short delay.
  pointAt(QPoint(4, kWorkArea.bottom() - 4));
  EXPECT_TRUE(waitForRow(1, false));
}
