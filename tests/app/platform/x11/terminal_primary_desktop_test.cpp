// A terminal view and the X primary selection on a private desktop: what the mouse selects is
// PRIMARY, and a middle click pastes PRIMARY, bracketed for a program that asked.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

TEST(TerminalPrimaryDesktopTest, ASelectionSetsPrimaryAndAMiddleClickPastesIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) GTEST_SKIP() << "xclip is not installed";
  overlaytest::DesktopSession desktop;
  const QString why = desktop.start();
  if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  QProcess* client = desktop.launch(testenv::binary(QStringLiteral("terminal_primary_client")), {});
  QByteArray output;
  auto read = [&] { output += client->readAllStandardOutput(); return output; };
  ASSERT_TRUE(testenv::waitUntil([&] { return read().contains("cell "); }, testenv::kSlowWait));
  const QList<QByteArray> cell = output.mid(output.indexOf("cell ") + 5).split('\n').first().split(' ');
  const int cellWidth = cell.value(0).toInt();
  const int cellHeight = cell.value(1).toInt();
  ASSERT_GT(cellWidth, 0);
  const QString window = desktop.findWindow(QStringLiteral("terminal primary"));
  ASSERT_FALSE(window.isEmpty());
  // A double click on "beta" (cells 6 to 9 of the first row) selects the word.
  const int x = cellWidth * 7 + cellWidth / 2;
  const int y = cellHeight / 2;
  desktop.run(QStringLiteral("xdotool"), {"mousemove", "--window", window, QString::number(x), QString::number(y)});
  desktop.run(QStringLiteral("xdotool"), {"click", "--repeat", "2", "--delay", "80", "1"});
  QString primary;
  EXPECT_TRUE(testenv::waitUntil(
      [&] { return (primary = desktop.run(QStringLiteral("xclip"), {"-o", "-selection", "primary"})) == QStringLiteral("beta"); },
      testenv::kSlowWait)) << primary.toStdString() << " at " << x << "," << y;
  // Another program's selection, pasted by a middle click.
  QProcess* owner = desktop.launch(QStringLiteral("xclip"), {"-quiet", "-loops", "1", "-selection", "primary"});
  owner->write("pasted words");
  owner->closeWriteChannel();
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return desktop.run(QStringLiteral("xclip"), {"-o", "-selection", "primary"}) == QStringLiteral("pasted words"); },
      testenv::kSlowWait));
  // Reading it served the one request that owner answers: once it has ended the selection has no
  // owner, and a new owner for the view is in place once the server names one. (Comparing owners'
  // windows would not do: the server gives a new client the ids of one that has just left.)
  ASSERT_TRUE(testenv::waitUntil(
      [&] { return owner->state() == QProcess::NotRunning && desktop.selectionOwner(QStringLiteral("PRIMARY")) == 0; },
      testenv::kSlowWait));
  owner = desktop.launch(QStringLiteral("xclip"), {"-quiet", "-loops", "1", "-selection", "primary"});
  owner->write("pasted words");
  owner->closeWriteChannel();
  EXPECT_TRUE(testenv::waitUntil([&] { return desktop.selectionOwner(QStringLiteral("PRIMARY")) != 0; },
                                 testenv::kSlowWait));
  desktop.run(QStringLiteral("xdotool"), {"click", "2"});
  const QByteArray expected = "sent " + QByteArray("\x1b[200~pasted words\x1b[201~").toHex();
  EXPECT_TRUE(testenv::waitUntil([&] { return read().contains(expected); }, testenv::kSlowWait)) << output.toStdString();
}

}  // namespace
