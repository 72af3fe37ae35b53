#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// The send-to picker of the cockpit-picker tool on a real 1280 × 800 desktop under openbox: the
// panel covers the screen above everything, and a click lands on the card the layout put there.
struct PickerEntry {
  QString id;
  QRect frame;
};

class CockpitPickerDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1280, 800);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
  }
  // Starts the tool with three shells and reads the frame and the cards it reports.
  void open() {
    tool = desktop.launch(testenv::binary(QStringLiteral("cockpit-picker")), {QStringLiteral("--cards"), QStringLiteral("3")});
    ASSERT_TRUE(testenv::waitUntil([&] {
      while (tool->canReadLine()) {
        const QList<QByteArray> words = tool->readLine().trimmed().split(' ');
        if (words.size() == 6 && words[0] == "open") {
          panel = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
          composited = words[5] == "1";
        }
        if (words.size() == 7 && words[0] == "entry")
          entries.append({QString::fromUtf8(words[2]),
                          QRect(words[3].toInt(), words[4].toInt(), words[5].toInt(), words[6].toInt())});
      }
      return entries.size() == 3;
    }, std::chrono::seconds(60))) << desktop.describe().toStdString();
  }
  // The tool's last line once it has exited.
  QString result() {
    QString last;
    testenv::waitUntil([&] {
      while (tool->canReadLine()) last = QString::fromUtf8(tool->readLine().trimmed());
      return tool->state() == QProcess::NotRunning && !tool->canReadLine();
    }, std::chrono::seconds(30));
    return last;
  }
  // Opens the picker, checks the panel on the screen and clicks the middle of the second card.
  void clickSecondCard(bool underCompositor) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(composited, underCompositor);
    EXPECT_EQ(panel, QRect(0, 0, 1280, 800));
    const QString window = desktop.findWindow(QStringLiteral("Ambrel Send To"));
    ASSERT_FALSE(window.isEmpty()) << desktop.describe().toStdString();
    EXPECT_TRUE(testenv::waitUntil([&] { return desktop.geometry(window) == QRect(0, 0, 1280, 800); }))
        << "the panel maps over the whole screen";
    // The cards lie apart and inside the screen.
    for (const PickerEntry& entry : entries) EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(entry.frame)) << entry.id.toStdString();
    EXPECT_FALSE(entries[0].frame.intersects(entries[1].frame));
    const QPoint target = entries[1].frame.center();
    desktop.click(target.x(), target.y());
    ASSERT_TRUE(entries[1].id.startsWith(QStringLiteral("session:")));
    EXPECT_EQ(result().toUpper(), QStringLiteral("PICK SESSION ") + entries[1].id.mid(8).toUpper());
  }

  overlaytest::DesktopSession desktop;
  QProcess* tool = nullptr;
  QRect panel;
  bool composited = false;
  QList<PickerEntry> entries;
};

}  // namespace

TEST_F(CockpitPickerDesktopTest, WithoutACompositorAClickPicksTheCardUnderIt) { clickSecondCard(false); }

TEST_F(CockpitPickerDesktopTest, UnderACompositorAClickPicksTheCardUnderIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty()) GTEST_SKIP() << "xcompmgr is not installed";
  desktop.launch(QStringLiteral("xcompmgr"), {});
  // xcompmgr names the window that owns the compositing selection.
  ASSERT_TRUE(testenv::waitUntil([&] { return !desktop.run("xdotool", {"search", "--name", "^xcompmgr$"}).isEmpty(); }))
      << desktop.describe().toStdString();
  clickSecondCard(true);
}
