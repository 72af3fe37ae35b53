// The decision prompt and the toasts on a real X desktop (Xvfb and openbox started by the test):
// requests arrive through the hook socket, answers go back through it, and screenshots are checked
// region by region.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include "desktop_session.h"
#include "hook_client.h"
#include "support/test_env.h"
#include "support/theme.h"

namespace {

using namespace std::chrono_literals;
using overlaytest::bashRequest;
using overlaytest::colorBands;
using overlaytest::DesktopSession;
using overlaytest::HookClient;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

class PromptDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(kWidth, kHeight);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // Another application has the keyboard.
    desktop.launch("xmessage", {"-geometry", "360x120+40+40", "-title", "focusholder", "focus holder"});
    holder = desktop.findWindow("focusholder");
    ASSERT_FALSE(holder.isEmpty());
    desktop.run("xdotool", {"windowactivate", "--sync", holder});
    ASSERT_TRUE(testenv::waitUntil([&] { return !desktop.focusedWindow().isEmpty(); }));
    focusBefore = desktop.focusedWindow();
  }

  void startPreview(const QStringList& arguments = {}) {
    QProcessEnvironment env;
    env.insert("HOME", testenv::home());
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    preview = desktop.launch(testenv::binary("prompt-preview"), arguments, env);
    ASSERT_TRUE(waitForLine("listening")) << output.toStdString();
  }

  bool waitForLine(const QString& text, std::chrono::milliseconds timeout = 20s) {
    return testenv::waitUntil(
        [&] {
          output += QString::fromUtf8(preview->readAllStandardOutput());
          return output.contains(text);
        },
        timeout);
  }

  QRect panelGeometry() {
    panel = desktop.findWindow("Ambrel Decision");
    std::optional<QRect> g;
    // Wait for the slide-in to end: the same place twice in a row.
    testenv::waitUntil(
        [&] {
          const auto a = desktop.geometry(panel);
          QThread::msleep(150);
          g = desktop.geometry(panel);
          return a && g && *a == *g;
        },
        10s);
    return g.value_or(QRect());
  }

  // The centres of the badges of one tint in the panel's badge column.
  std::vector<QPoint> badges(const QImage& shot, const QRect& p, const Theme::DynamicColor& tint) {
    return colorBands(shot, QRect(p.x() + 20, p.y(), 50, p.height()), tint.light(), 3, 12);
  }

  DesktopSession desktop;
  QString holder;
  QString focusBefore;
  QProcess* preview = nullptr;
  QString output;
  QString panel;
};

TEST_F(PromptDesktopTest, RaisedWithoutFocusAndAnsweredByClicks) {
  startPreview();
  struct Case {
    int row;
    QString decision;
  };
  for (const Case& c : {Case{1, "allow"}, Case{2, "allow_always"}, Case{3, "deny"}, Case{4, "pass"}}) {
    HookClient client(bashRequest("ls -la /tmp"));
    ASSERT_TRUE(client.connected());
    const QRect p = panelGeometry();
    ASSERT_TRUE(p.isValid()) << c.row;
    // Bottom centre of the overlay screen, 24 above its bottom; the other window keeps focus.
    EXPECT_NEAR(p.center().x(), kWidth / 2, 2);
    EXPECT_NEAR(p.y() + p.height(), kHeight - 24, 2);
    EXPECT_EQ(desktop.focusedWindow(), focusBefore);

    const QImage shot = desktop.screenshot();
    ASSERT_FALSE(shot.isNull());
    // The solid surface inside the frame, and one badge per answer in its colour, top to bottom.
    EXPECT_EQ(shot.pixelColor(p.right() - 6, p.center().y()), Theme::Colors::elevated.light());
    const auto allow = badges(shot, p, Theme::Colors::allow);
    const auto always = badges(shot, p, Theme::Colors::always);
    const auto deny = badges(shot, p, Theme::Colors::deny);
    const auto cancel = badges(shot, p, Theme::Colors::cancel);
    ASSERT_EQ(allow.size(), 1u);
    ASSERT_EQ(always.size(), 1u);
    ASSERT_EQ(deny.size(), 1u);
    ASSERT_EQ(cancel.size(), 1u);
    EXPECT_LT(allow[0].y(), always[0].y());
    EXPECT_LT(always[0].y(), deny[0].y());
    EXPECT_LT(deny[0].y(), cancel[0].y());
    const QPoint target = std::vector<QPoint>{allow[0], always[0], deny[0], cancel[0]}[c.row - 1];
    desktop.click(target.x() + 200, target.y());
    ASSERT_TRUE(testenv::waitUntil([&] { return client.closed(); }, 10s)) << c.row;
    EXPECT_EQ(client.reply()["decision"].toString(), c.decision);
    if (c.row == 2) EXPECT_FALSE(client.reply()["permission_rule"].toString().isEmpty());
    // The panel leaves; its badges leave the screen with it.
    ASSERT_TRUE(testenv::waitUntil([&] { return desktop.findWindow("Ambrel Decision", 200).isEmpty(); }, 10s));
    EXPECT_TRUE(badges(desktop.screenshot(), p, Theme::Colors::allow).empty());
    EXPECT_EQ(desktop.focusedWindow(), focusBefore);
  }
}

TEST_F(PromptDesktopTest, DenylistAndTypedFeedback) {
  startPreview();
  HookClient client(bashRequest("sudo ls"));
  const QRect p = panelGeometry();
  ASSERT_TRUE(p.isValid());
  QImage shot = desktop.screenshot();
  // Rows 1 and 2 dimmed: their badge colours are gone; deny and cancel stay.
  EXPECT_TRUE(badges(shot, p, Theme::Colors::allow).empty());
  EXPECT_TRUE(badges(shot, p, Theme::Colors::always).empty());
  const auto deny = badges(shot, p, Theme::Colors::deny);
  const auto cancel = badges(shot, p, Theme::Colors::cancel);
  ASSERT_EQ(deny.size(), 1u);
  ASSERT_EQ(cancel.size(), 1u);
  // Clicks on the dimmed rows send nothing: they lie above the deny row at the same pitch.
  const int pitch = cancel[0].y() - deny[0].y();
  desktop.click(deny[0].x() + 200, deny[0].y() - pitch);
  desktop.click(deny[0].x() + 200, deny[0].y() - 2 * pitch);
  QTest::qWait(500);
  EXPECT_TRUE(client.received().isEmpty());

  // The message field takes the keyboard when clicked; "  fix it " and Return send "fix it".
  const int fieldY = p.y() + p.height() - 12 - 18;
  desktop.click(p.x() + 200, fieldY);
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() != focusBefore; }, 5s));
  desktop.run("xdotool", {"type", "--delay", "20", "  fix it "});
  desktop.run("xdotool", {"key", "Return"});
  ASSERT_TRUE(testenv::waitUntil([&] { return client.closed(); }, 10s));
  EXPECT_EQ(client.reply()["decision"].toString(), "deny");
  EXPECT_EQ(client.reply()["message"].toString(), "fix it");
}

TEST_F(PromptDesktopTest, GoneHookDimsRowsThenLeaves) {
  startPreview();
  HookClient client(bashRequest("make check"));
  const QRect p = panelGeometry();
  ASSERT_TRUE(p.isValid());
  client.hangUp();
  ASSERT_TRUE(testenv::waitUntil([&] { return badges(desktop.screenshot(), p, Theme::Colors::cancel).empty(); }, 5s));
  const QImage shot = desktop.screenshot();
  for (const auto* tint : {&Theme::Colors::allow, &Theme::Colors::always, &Theme::Colors::deny})
    EXPECT_TRUE(badges(shot, p, *tint).empty());
  // The entry leaves 3 s later without any answer.
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.findWindow("Ambrel Decision", 200).isEmpty(); }, 8s));
  output += QString::fromUtf8(preview->readAllStandardOutput());
  EXPECT_FALSE(output.contains("answered"));
  EXPECT_TRUE(client.received().isEmpty());
}

TEST_F(PromptDesktopTest, ToastsAtTopRightInOrderMaskedAndActionable) {
  startPreview({"--secret", "hvs.CAESIJ7aQz9LmP", "--toast", "info:0.6:first", "--toast",
                "danger:1.2:second hvs.CAESIJ7aQz9LmP", "--toast", "success:0.6:third", "--action-toast", "open it"});
  ASSERT_TRUE(waitForLine("toast shown first"));
  const QString toast = desktop.findWindow("Ambrel Toast");
  ASSERT_FALSE(toast.isEmpty());
  QTest::qWait(400);
  const auto g = desktop.geometry(toast);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->right() + 1, kWidth - 16);
  EXPECT_EQ(g->top(), 16);
  // The info toast's icon in its colour inside the top right region.
  EXPECT_FALSE(colorBands(desktop.screenshot(), *g, Theme::Colors::always.light(), 3, 3).empty());
  EXPECT_EQ(desktop.focusedWindow(), focusBefore);
  ASSERT_TRUE(waitForLine("toast shown third", 15s));
  const QStringList lines = output.split('\n');
  QStringList shown = lines.filter("toast shown");
  ASSERT_GE(shown.size(), 3);
  EXPECT_EQ(shown[0], "toast shown first");
  EXPECT_EQ(shown[1], QString("toast shown second \u2022\u2022\u2022\u2022"));
  EXPECT_EQ(shown[2], "toast shown third");
  EXPECT_FALSE(output.contains("CAESIJ"));
  ASSERT_TRUE(waitForLine("toast shown open it", 15s));
  QTest::qWait(400);
  desktop.click(g->center().x(), g->center().y());
  ASSERT_TRUE(waitForLine("toast action", 5s));
  ASSERT_TRUE(waitForLine("toast gone open it", 5s));
}

}  // namespace
