// Closing cards as a person does, through the window: the cockpit window of a client of a private
// X desktop under openbox with three shell cards and the fake agent's card; the header's × and
// then the question's Close, clicked with the pointer, for a shell card, the agent card and a
// card with its terminal drawer open. Each time the client runs on, every other card's processes
// run on, and the closed card's processes (its drawer's too) are gone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <optional>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// A process of this group that has not ended (a zombie has).
bool groupRuns(qint64 group) {
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool number = false;
    entry.toLongLong(&number);
    if (!number) continue;
    const QByteArray stat = testenv::readFile(QStringLiteral("/proc/%1/stat").arg(entry));
    // pid (comm) state ppid pgrp ...: the fields after the command's closing parenthesis.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 2 && fields[0] != "Z" && fields[2].toLongLong() == group) return true;
  }
  return false;
}

class CardCloseDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1920, 1080);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(testenv::installFakeAgent());
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", testenv::home());
    // The sanitizer does not see reads inside Qt's own code; freed memory filled with a pattern
    // makes such a read of a deleted widget fail at once, as in a build without the sanitizer.
    QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    env.insert("ASAN_OPTIONS", sanitizer + (sanitizer.isEmpty() ? "" : ":") + "max_free_fill_size=4096");
    client = desktop.launch(testenv::binary("card_close_client"),
                            {folder("plain"), folder("drawer"), folder("keeper"), "--agent", folder("agent")}, env);
    window = desktop.findWindow("Cockpit", 60000);
    ASSERT_FALSE(window.isEmpty()) << desktop.describe().toStdString();
    desktop.run("xdotool", {"windowactivate", "--sync", window});
    ASSERT_TRUE(waitFor("names", [](const QString& line) { return line.section(' ', 1).split(',').size() == 4; }))
        << latest.value("names").toStdString();
    for (const QString name : {"plain", "drawer", "keeper", "agent"})
      ASSERT_TRUE(waitFor("procs " + name, [](const QString& line) { return !line.section(' ', 2).isEmpty(); }))
          << name.toStdString();
  }
  static QString folder(const QString& name) {
    const QString path = testenv::home() + "/w/" + name;
    QDir().mkpath(path);
    return path;
  }
  bool waitFor(const QString& key, const std::function<bool(const QString&)>& holds,
               std::chrono::milliseconds patience = testenv::kSlowWait) {
    return testenv::waitUntil([&] {
      read();
      return latest.contains(key) && holds(latest.value(key));
    }, patience);
  }
  void read() {
    unread += client->readAllStandardOutput();
    const qsizetype end = unread.lastIndexOf('\n') + 1;
    for (const QByteArray& bytes : unread.left(end).split('\n')) {
      const QString line = QString::fromUtf8(bytes);
      if (line.isEmpty()) continue;
      const QString kind = line.section(' ', 0, 0);
      const bool perCard = kind == "procs" || kind == "close";  // keyed by the card's name too
      latest[perCard ? kind + ' ' + line.section(' ', 1, 1) : kind] = line;
    }
    unread.remove(0, end);
  }
  void command(const QString& line) {
    client->write((line + "\n").toUtf8());
    client->waitForBytesWritten(10000);
  }
  QList<qint64> processes(const QString& name) {
    read();
    QList<qint64> pids;
    for (const QString& pid : latest.value("procs " + name).section(' ', 2).split(',', Qt::SkipEmptyParts))
      pids << pid.toLongLong();
    return pids;
  }
  QStringList names() {
    read();
    return latest.value("names").section(' ', 1).split(',', Qt::SkipEmptyParts);
  }
  // Where its close button is now: asked afresh, as the grid moves cards when one goes.
  std::optional<QPoint> closeButton(const QString& name) {
    latest.remove("close " + name);
    command("where " + name);
    if (!waitFor("close " + name, [](const QString&) { return true; })) return std::nullopt;
    const QStringList parts = latest.value("close " + name).split(' ');
    if (parts.size() != 4) return std::nullopt;
    return QPoint(parts[2].toInt(), parts[3].toInt());
  }
  // The header's ×, then the question's Close: clicked again while a busy machine lets a click
  // go by without the question or the close it asks for.
  bool closeThroughWindow(const QString& name) {
    const auto gone = [&] { return !names().contains(name) || client->state() != QProcess::Running; };
    const auto asked = [&] { read(); return latest.value("dialog").section(' ', 1, 1) == name; };
    return testenv::waitUntil([&] {
      if (gone()) return true;
      if (asked()) {
        const QStringList parts = latest.value("dialog").split(' ');
        desktop.click(parts[2].toInt(), parts[3].toInt());
        // The question goes with the click: a second click at its place would land on the card
        // under it.
        testenv::waitUntil([&] { return gone() || !asked(); }, std::chrono::seconds(5));
      } else if (const std::optional<QPoint> at = closeButton(name)) {
        desktop.click(at->x(), at->y());
      }
      return testenv::waitUntil([&] { return gone() || asked(); }, std::chrono::seconds(5)) && gone();
    }, std::chrono::minutes(2));
  }

  overlaytest::DesktopSession desktop;
  QProcess* client = nullptr;
  QString window;
  QByteArray unread;
  QHash<QString, QString> latest;
};

}  // namespace

TEST_F(CardCloseDesktopTest, ClosingAShellAnAgentAndADrawersCardLeavesTheAppAndTheOtherCardsRunning) {
  command("full drawer");
  // The key toggles the drawer of the card in full view, else of the card with the keyboard:
  // pressed before the client has shown the card in full, it would open another card's drawer.
  ASSERT_TRUE(waitFor("full", [](const QString& line) { return line == "full drawer"; })) << latest.value("full").toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] {
    desktop.run("xdotool", {"key", "--window", window, "ctrl+shift+j"});
    return waitFor("procs drawer", [](const QString& line) { return line.count(',') == 1; }, std::chrono::seconds(5));
  }, testenv::kSlowWait)) << "the drawer's terminal did not start: " << latest.value("procs drawer").toStdString();

  QHash<QString, QList<qint64>> running;
  for (const QString name : {"plain", "drawer", "keeper", "agent"}) running.insert(name, processes(name));
  // The card in full view first, then two cards of the grid.
  for (const QString closing : {"drawer", "plain", "agent"}) {
    SCOPED_TRACE(closing.toStdString());
    ASSERT_TRUE(closeThroughWindow(closing)) << latest.value("close " + closing).toStdString() << "; "
                                             << latest.value("dialog").toStdString() << "; "
                                             << latest.value("names").toStdString() << "\n"
                                             << desktop.describe().toStdString();
    ASSERT_EQ(client->state(), QProcess::Running) << "the app ended with the card: "
                                                 << client->readAllStandardError().toStdString();
    for (qint64 pid : running.take(closing))
      EXPECT_TRUE(testenv::waitUntil([&] { return !groupRuns(pid); }, testenv::kSlowWait)) << "still runs: " << pid;
    QStringList left = running.keys();
    std::sort(left.begin(), left.end());
    QStringList shown = names();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, left);
    for (auto it = running.cbegin(); it != running.cend(); ++it)
      for (qint64 pid : it.value()) EXPECT_TRUE(groupRuns(pid)) << it.key().toStdString() << " lost " << pid;
  }
  EXPECT_EQ(processes("keeper"), QList<qint64>{running.value("keeper")});
}
