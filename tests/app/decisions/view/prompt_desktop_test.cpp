// The decision prompt and the toasts on a real X desktop (Xvfb and openbox started by the test):
// requests arrive through the hook socket, answers go back through it, and screenshots are checked
// region by region.
#include <gtest/gtest.h>

#include <QJsonArray>

#include <QJsonDocument>
#include <QProcess>
#include <QThread>
#include <iostream>

#include "support/desktop_session.h"
#include "support/hook_client.h"
#include "support/pawlet_asker.h"
#include "support/test_env.h"
#include "kit/theme.h"

namespace {

using namespace std::chrono_literals;
using overlaytest::bashRequest;
using overlaytest::colorBands;
using overlaytest::DesktopSession;
using overlaytest::HookClient;
using overlaytest::Pawlet;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

int countNear(const QImage& image, const QRect& region, const QColor& color, int tolerance) {
  int n = 0;
  const QRect r = region.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) <=
          tolerance)
        ++n;
    }
  return n;
}

class PromptDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(kWidth, kHeight);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // Another application has the keyboard.
    // Started again once when a loaded machine lost the first one.
    for (int attempt = 0; attempt < 2 && holder.isEmpty(); ++attempt) {
      QProcess* xmessage =
          desktop.launch("xmessage", {"-geometry", "360x120+40+40", "-title", "focusholder", "focus holder"});
      holder = desktop.findWindow("focusholder");
      if (holder.isEmpty())
        std::cerr << "xmessage: " << xmessage->readAllStandardError().toStdString() << std::endl;
    }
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

  // The toast window's frame once it has slid in, 16 from the screen's right edge; none when it
  // never got there.
  std::optional<QRect> slidInToast(const QString& toast) const {
    std::optional<QRect> g;
    const bool there = testenv::waitUntil([&] {
      g = desktop.geometry(toast);
      return g && g->right() + 1 == kWidth - 16;
    }, 5s);
    return there ? g : std::nullopt;
  }

  // A sanitizer build of the preview takes long to start on a loaded machine: the deadline only
  // bounds a failure.
  bool waitForLine(const QString& text, std::chrono::milliseconds timeout = 60s) {
    return testenv::waitUntil(
        [&] {
          output += QString::fromUtf8(preview->readAllStandardOutput());
          return output.contains(text);
        },
        timeout);
  }

  // The panel once its slide-in has ended at the default place, 24 above the screen's bottom.
  QRect panelGeometry() {
    panel = desktop.findWindow("Ambrel Decision");
    std::optional<QRect> g;
    testenv::waitUntil(
        [&] {
          const auto a = desktop.geometry(panel);
          QThread::msleep(150);
          g = desktop.geometry(panel);
          return a && g && *a == *g && std::abs(g->y() + g->height() - (kHeight - 24)) <= 2;
        },
        15s);
    if (g) waitUntilArmed(*g);
    return g.value_or(QRect());
  }

  // The panel draws its cards faded and drops presses for a moment after it shows: waits until a
  // badge shows in its full colour.
  void waitUntilArmed(const QRect& p) {
    const Theme::DynamicColor* tints[] = {&Theme::Colors::allow, &Theme::Colors::deny, &Theme::Colors::cancel,
                                          &Theme::Colors::optionTints()[0]};
    EXPECT_TRUE(testenv::waitUntil(
        [&] {
          const QImage shot = desktop.screenshot();
          for (const Theme::DynamicColor* tint : tints)
            if (!badges(shot, p, *tint).empty()) return true;
          return false;
        },
        10s));
  }

  // The centres of the badges of one tint in the panel's badge column.
  std::vector<QPoint> badges(const QImage& shot, const QRect& p, const Theme::DynamicColor& tint) {
    // Badges are 30 across, 28 in from the panel's left edge; text strokes are thinner than 14 lines.
    return colorBands(shot, QRect(p.x() + 26, p.y(), 34, p.height()), tint.light(), 3, 12, 14);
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
  ASSERT_EQ(desktop.run(testenv::binary("pawlet"), {"--status"}), "app ouvindo");
  struct Case {
    int row;
    QString behavior;
  };
  for (const Case& c : {Case{1, "allow"}, Case{2, "allow"}, Case{3, "deny"}, Case{4, "deny"}}) {
    Pawlet pawlet(bashRequest("ls -la /tmp"));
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
    // Above the rows: the folder in its colour, the tool and the command in the primary text colour.
    const QRect above(p.x() + 16, p.y() + 30, 400, allow[0].y() - 20 - (p.y() + 30));
    EXPECT_GT(countNear(shot, above, Theme::Colors::always.light(), 40), 5);
    EXPECT_GT(countNear(shot, above, Theme::Colors::textPrimary.light(), 40), 20);
    const QPoint target = std::vector<QPoint>{allow[0], always[0], deny[0], cancel[0]}[c.row - 1];
    desktop.click(target.x() + 200, target.y());
    ASSERT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, 10s)) << c.row;
    const QJsonObject decision = pawlet.decision();
    EXPECT_EQ(decision["behavior"].toString(), c.behavior) << c.row;
    // Always allow hands the agent the rule to keep in the project's local settings.
    EXPECT_EQ(decision.contains("updatedPermissions"), c.row == 2) << c.row;
    if (c.row == 2) {
      const QJsonObject update = decision["updatedPermissions"].toArray().first().toObject();
      EXPECT_EQ(update["destination"].toString(), "localSettings");
      EXPECT_EQ(update["rules"].toArray().first().toObject(),
                (QJsonObject{{"toolName", "Bash"}, {"ruleContent", "ls -la /tmp"}}));
    }
    if (c.row == 4) {
      EXPECT_EQ(decision["message"].toString(), "Cancelado via ambrel");
      EXPECT_TRUE(decision["interrupt"].toBool());
    }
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

// The prompt takes the keyboard only for its message field; once it closes, the keyboard is back
// in the app's window and field that had it.
TEST_F(PromptDesktopTest, TheKeyboardGoesBackToTheFieldItCameFromWhenThePromptCloses) {
  startPreview({"--typing-window"});
  const QString typing = desktop.findWindow("typingwindow", 60000);
  ASSERT_FALSE(typing.isEmpty());
  desktop.run("xdotool", {"windowactivate", "--sync", typing});
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == typing; }, 10s));
  desktop.run("xdotool", {"type", "--delay", "40", "ab"});
  ASSERT_TRUE(waitForLine("typed second ab")) << output.toStdString();

  HookClient client(bashRequest("make test"));
  const QRect p = panelGeometry();
  ASSERT_TRUE(p.isValid());
  // Shown, the prompt leaves the keyboard where it was.
  desktop.run("xdotool", {"type", "--delay", "40", "c"});
  ASSERT_TRUE(waitForLine("typed second abc")) << output.toStdString();

  const int fieldY = p.y() + p.height() - 12 - 18;
  desktop.click(p.x() + 200, fieldY);
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() != typing; }, 10s));
  desktop.run("xdotool", {"type", "--delay", "40", "not now"});
  desktop.run("xdotool", {"key", "Return"});
  ASSERT_TRUE(testenv::waitUntil([&] { return client.closed(); }, 10s));
  EXPECT_EQ(client.reply()["message"].toString(), "not now");
  EXPECT_FALSE(output.contains("typed second abcn")) << "the reason went into the window's field";

  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() == typing; }, 10s))
      << "the keyboard went to " << desktop.focusedWindow().toStdString();
  desktop.run("xdotool", {"type", "--delay", "40", "d"});
  ASSERT_TRUE(waitForLine("typed second abcd", 10s)) << output.toStdString();
  EXPECT_FALSE(output.contains("typed first")) << output.toStdString();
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
  startPreview({"--secret", "hvs.CAESIJ7aQz9LmP", "--toast", "info:8.0:first", "--toast",
                "danger:1.2:second hvs.CAESIJ7aQz9LmP", "--toast", "success:0.6:third", "--action-toast", "open it"});
  ASSERT_TRUE(waitForLine("toast shown first"));
  const QString toast = desktop.findWindow("Ambrel Toast");
  ASSERT_FALSE(toast.isEmpty());
  // Slid in: 16 from the top and right edges of the screen.
  std::optional<QRect> g = slidInToast(toast);
  ASSERT_TRUE(g) << (desktop.geometry(toast) ? desktop.geometry(toast)->right() : -1);
  EXPECT_EQ(g->top(), 16);
  EXPECT_EQ(g->size(), QSize(340, 62));
  // The info toast's icon in its colour inside the top right region.
  const QImage toastShot = desktop.screenshot();
  EXPECT_FALSE(colorBands(toastShot, *g, Theme::Colors::always.light(), 3, 3).empty())
      << toastShot.pixelColor(g->x() + 3 + 14 + 10, g->center().y()).name().toStdString();
  EXPECT_EQ(desktop.focusedWindow(), focusBefore);
  ASSERT_TRUE(waitForLine("toast shown third", 30s));
  const QStringList lines = output.split('\n');
  QStringList shown = lines.filter("toast shown");
  ASSERT_GE(shown.size(), 3);
  EXPECT_EQ(shown[0], "toast shown first");
  EXPECT_EQ(shown[1], QString("toast shown second \u2022\u2022\u2022\u2022"));
  EXPECT_EQ(shown[2], "toast shown third");
  EXPECT_FALSE(output.contains("CAESIJ"));
  ASSERT_TRUE(waitForLine("toast shown open it", 30s));
  g = slidInToast(toast);
  ASSERT_TRUE(g);
  desktop.click(g->center().x(), g->center().y());
  ASSERT_TRUE(waitForLine("toast action", 5s));
  ASSERT_TRUE(waitForLine("toast gone open it", 5s));
}

// A toast that comes while the tray's panel is open (the reply to "Check for Updates") is drawn
// over the panel, not hidden behind it.
TEST_F(PromptDesktopTest, AToastShowsAboveTheOpenTrayPanel) {
  startPreview({"--tray-panel", "--toast", "info:8.0:over the panel"});
  ASSERT_TRUE(waitForLine("toast shown over the panel", 30s));
  const QString panel = desktop.findWindow("Tray Panel");
  const QString toast = desktop.findWindow("Ambrel Toast");
  ASSERT_FALSE(toast.isEmpty());
  const std::optional<QRect> g = slidInToast(toast);
  ASSERT_TRUE(g);
  const std::optional<QRect> under = desktop.geometry(panel);
  ASSERT_TRUE(under && under->contains(*g)) << "the panel covers the toast's place";
  const QImage shot = desktop.screenshot();
  EXPECT_FALSE(colorBands(shot, *g, Theme::Colors::always.light(), 3, 3).empty())
      << shot.pixelColor(g->x() + 3 + 14 + 10, g->center().y()).name().toStdString();
}

// Question requests on the real desktop: the real pawlet asks, clicks and typing go through the X
// server, and the decision keys reach the runtime through the preview's key channel.
class QuestionDesktopTest : public PromptDesktopTest {
 protected:
  // Offers a key to the runtime as the decision-key interceptor would; true when it was used.
  bool decisionKey(const QByteArray& line) {
    output.clear();
    preview->write(line + "\n");
    if (!waitForLine("key ", 5s)) return false;
    return output.contains("key used");
  }
  // The badge centres of the shown question's options, top to bottom (tints by position).
  std::vector<QPoint> optionBadges(const QRect& p, int count) {
    const QImage shot = desktop.screenshot();
    std::vector<QPoint> centres;
    for (int i = 0; i < count; ++i) {
      const auto found = badges(shot, p, Theme::Colors::optionTints()[size_t(i)]);
      if (found.size() != 1) return {};
      centres.push_back(found[0]);
    }
    return centres;
  }
  // A point inside the row that follows the last option row (the confirm row or the answer row).
  static QPoint belowOptions(const QRect& p, const std::vector<QPoint>& centres) {
    const int rowHeight = centres.size() > 1 ? centres[1].y() - centres[0].y() - 6 : 46;
    return {p.x() + 200, centres.back().y() + rowHeight / 2 + 6 + 12};
  }
};

using overlaytest::kChecks;
using overlaytest::kDatabase;
using overlaytest::kName;

TEST_F(QuestionDesktopTest, ThreeQuestionsAnsweredReviewedAndSentWithReturn) {
  startPreview();
  Pawlet pawlet(overlaytest::questionRequest({kDatabase, kChecks, kName}));
  QRect p = panelGeometry();
  ASSERT_TRUE(p.isValid());
  EXPECT_EQ(desktop.focusedWindow(), focusBefore);
  std::vector<QPoint> rows = optionBadges(p, 3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_LT(rows[0].y(), rows[1].y());
  EXPECT_LT(rows[1].y(), rows[2].y());
  desktop.click(rows[1].x() + 200, rows[1].y());  // SQLite

  // The multi-select question: four rows, ticked in the order 3, 1, then confirmed with Return.
  ASSERT_TRUE(testenv::waitUntil([&] {
    p = panelGeometry();
    rows = optionBadges(p, 4);
    return rows.size() == 4;
  }, 10s));
  desktop.click(rows[2].x() + 200, rows[2].y());
  desktop.click(rows[0].x() + 200, rows[0].y());
  QTest::qWait(300);
  EXPECT_EQ(desktop.focusedWindow(), focusBefore);  // taps leave the keyboard where it was
  ASSERT_TRUE(decisionKey("key return"));

  // The last question, answered by typing: the field takes the keyboard when clicked.
  ASSERT_TRUE(testenv::waitUntil([&] {
    p = panelGeometry();
    rows = optionBadges(p, 2);
    return rows.size() == 2 && optionBadges(p, 3).empty();
  }, 10s));
  const QPoint field = belowOptions(p, rows);
  desktop.click(field.x(), field.y());
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.focusedWindow() != focusBefore; }, 5s));
  desktop.run("xdotool", {"type", "--delay", "20", "  Aurora  "});
  desktop.run("xdotool", {"key", "Return"});

  // Once the typed answer is in, the review is shown and Return sends everything; before that,
  // Return on the single-select question is passed on and sends nothing.
  ASSERT_TRUE(testenv::waitUntil([&] { return decisionKey("key return"); }, 10s));
  ASSERT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, 10s));
  EXPECT_EQ(pawlet.answers(), (QJsonObject{{kDatabase.prompt, "SQLite"},
                                           {kChecks.prompt, "Unit tests, Type check"},
                                           {kName.prompt, "Aurora"}}))
      << pawlet.printed().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.findWindow("Ambrel Decision", 200).isEmpty(); }, 10s));
}

TEST_F(QuestionDesktopTest, OneQuestionSentAtOnceAndEscapePasses) {
  startPreview();
  {
    Pawlet pawlet(overlaytest::questionRequest({kDatabase}));
    const QRect p = panelGeometry();
    const std::vector<QPoint> rows = optionBadges(p, 3);
    ASSERT_EQ(rows.size(), 3u);
    desktop.click(rows[2].x() + 200, rows[2].y());
    ASSERT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, 10s));
    EXPECT_EQ(pawlet.answers(), (QJsonObject{{kDatabase.prompt, "MySQL"}})) << pawlet.printed().toStdString();
    ASSERT_TRUE(testenv::waitUntil([&] { return desktop.findWindow("Ambrel Decision", 200).isEmpty(); }, 10s));
  }
  Pawlet pawlet(overlaytest::questionRequest({kDatabase, kName}));
  ASSERT_TRUE(panelGeometry().isValid());
  ASSERT_TRUE(decisionKey("key escape"));
  ASSERT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, 10s));
  EXPECT_EQ(pawlet.exitCode(), 0);
  EXPECT_TRUE(pawlet.printed().isEmpty()) << pawlet.printed().toStdString();
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.findWindow("Ambrel Decision", 200).isEmpty(); }, 10s));
}

}  // namespace
