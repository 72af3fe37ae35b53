#include "kit/toaster.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <optional>

#include "kit/widgets/toast_panel.h"
#include "kit/widgets/toast_view.h"
#include "vault/env_redactor.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

struct Shown {
  QString message;
  qint64 presentedAt = -1;
  qint64 dismissedAt = -1;
};

// With its panel and without one, the queue keeps the same order and pace.
TEST(ToasterTest, BurstShowsInOrderEachForItsOwnTime) {
  for (const bool withPanel : {true, false}) {
    SCOPED_TRACE(withPanel ? "with a panel" : "without a panel");
    Toaster toaster;
    std::optional<ToastPanel> panel;
    if (withPanel) panel.emplace(toaster);
    QElapsedTimer clock;
    clock.start();
    std::vector<Shown> log;
    QObject::connect(&toaster, &Toaster::presented, [&](const QString& m) { log.push_back({m, clock.elapsed()}); });
    QObject::connect(&toaster, &Toaster::dismissed, [&](const QString& m) {
      for (auto& s : log)
        if (s.message == m && s.dismissedAt < 0) s.dismissedAt = clock.elapsed();
    });
    toaster.show("first", Toaster::Style::info, 0.4);
    toaster.show("second", Toaster::Style::success, 1.0);
    toaster.show("third", Toaster::Style::danger, 0.4);
    EXPECT_EQ(toaster.queuedCount(), 2);
    ASSERT_TRUE(testenv::waitUntil([&] { return !toaster.showing(); }, 10s));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].message, "first");
    EXPECT_EQ(log[1].message, "second");
    EXPECT_EQ(log[2].message, "third");
    const std::array<qint64, 3> durations{400, 1000, 400};
    for (std::size_t i = 0; i < log.size(); ++i) {
      // Shown for its duration counted from the slide-in, then the slide-out.
      EXPECT_GE(log[i].dismissedAt - log[i].presentedAt, durations[i] + Toaster::slideOutMs - 30) << i;
      if (i > 0) {
        EXPECT_GE(log[i].presentedAt, log[i - 1].dismissedAt) << i;
      }
    }
    if (panel) {
      EXPECT_FALSE(panel->widget()->isVisible());
    }
  }
}

// A panel that goes away while it slides a toast out leaves the queue going at its own pace.
TEST(ToasterTest, APanelGoneMidSlideOutDoesNotStallTheQueue) {
  Toaster toaster;
  QStringList presented;
  QObject::connect(&toaster, &Toaster::presented, [&](const QString& m) { presented << m; });
  auto panel = std::make_unique<ToastPanel>(toaster);
  toaster.show("first", Toaster::Style::info, 30);
  toaster.show("second", Toaster::Style::info, 30);
  toaster.dismissCurrent();
  panel.reset();
  EXPECT_EQ(toaster.presenter(), nullptr);
  ASSERT_TRUE(testenv::waitUntil([&] { return presented.size() == 2; }, 10s));
  EXPECT_EQ(presented.last(), "second");
  toaster.dismissCurrent();
  ASSERT_TRUE(testenv::waitUntil([&] { return !toaster.showing(); }, 10s));
}

TEST(ToasterTest, PanelAtTopRightOfOverlayScreenAndMouseOnlyWhenActionable) {
  Toaster toaster;
  ToastPanel toasts(toaster);
  toaster.show("no action", Toaster::Style::info, 5);
  ASSERT_NE(toasts.widget(), nullptr);
  const QRect frame = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget* panel = toasts.widget();
  EXPECT_EQ(panel->size(), QSize(340, 62));
  ASSERT_TRUE(testenv::waitUntil([&] { return panel->pos() == ToastPanel::shownOrigin(frame); }));
  EXPECT_EQ(panel->geometry().right() + 1, frame.right() + 1 - 16);
  EXPECT_EQ(panel->geometry().top(), frame.top() + 16);
  EXPECT_EQ(ToastPanel::hiddenOrigin(frame).x(), frame.right() + 1 + 12);
  EXPECT_TRUE(panel->windowHandle()->flags() & Qt::WindowTransparentForInput);
  EXPECT_TRUE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
  EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
  auto* view = panel->findChild<ToastView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->actionable());

  // An actionable toast: the click runs the action, dismisses at once and brings the next.
  int ran = 0;
  toaster.dismissCurrent();
  toaster.show("act", Toaster::Style::success, 30, [&] { ++ran; });
  toaster.show("after", Toaster::Style::info, 30);
  ASSERT_TRUE(testenv::waitUntil([&] { return toaster.current() && toaster.current()->message == "act"; }));
  EXPECT_FALSE(panel->windowHandle()->flags() & Qt::WindowTransparentForInput);
  view = nullptr;
  for (auto* v : panel->findChildren<ToastView*>())
    if (v->message() == "act") view = v;
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->actionable());
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));  // during the slide-out: nothing more
  EXPECT_EQ(ran, 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return toaster.current() && toaster.current()->message == "after"; }));
  toaster.dismissCurrent();
  ASSERT_TRUE(testenv::waitUntil([&] { return !toaster.showing(); }));
  toaster.dismissCurrent();  // idle: nothing
  EXPECT_FALSE(toaster.showing());
}

TEST(ToasterTest, VaultSecretIsMaskedBeforeItIsQueued) {
  EnvRedactor::updateSecrets({"hvs.CAESIHk2xZ9Qb1"});
  Toaster toaster;
  ToastPanel toasts(toaster);
  // The shell's filter.
  toaster.setMessageFilter([](const QString& text) { return EnvRedactor::redact(text); });
  QString presented;
  QObject::connect(&toaster, &Toaster::presented, [&](const QString& m) { presented = m; });
  toaster.show("Copied token hvs.CAESIHk2xZ9Qb1", Toaster::Style::success, 5);
  EXPECT_EQ(presented, QString("Copied token \u2022\u2022\u2022\u2022"));
  ASSERT_TRUE(toaster.current());
  EXPECT_EQ(toaster.current()->message, presented);
  EXPECT_EQ(toasts.widget()->findChild<ToastView*>()->message(), presented);
}

TEST(ToastViewTest, StyleTable) {
  EXPECT_EQ(ToastView::iconName(Toaster::Style::info), "info.circle.fill");
  EXPECT_EQ(ToastView::iconName(Toaster::Style::danger), "exclamationmark.octagon.fill");
  EXPECT_EQ(ToastView::styleColor(Toaster::Style::info), Theme::Colors::always);
  EXPECT_EQ(ToastView::styleColor(Toaster::Style::success), Theme::Colors::allow);
  EXPECT_EQ(ToastView::styleColor(Toaster::Style::error), Theme::Colors::cancel);
  EXPECT_EQ(ToastView::styleColor(Toaster::Style::danger), Theme::Colors::deny);
  // The card is painted in the style's colour: its border pixel leans to the tint.
  ToastView view("Painted", Toaster::Style::danger, false);
  view.resize(340, 62);
  const QImage image = view.grab().toImage();
  const QColor border = image.pixelColor(170, 3);
  const QColor deny = Theme::Colors::deny();
  EXPECT_GT(border.red(), border.blue());
  EXPECT_NEAR(border.red(), (255 + deny.red()) / 2, 40);
}

}  // namespace

namespace {

// Taking a toast down by its id leaves every other toast, shown or queued, to its own time.
TEST(ToasterTest, DismissByIdRemovesOnlyThatToast) {
  struct Case {
    const char* name;
    bool sendingShownFirst;  // the sending toast is the one on screen, else it waits behind another
  };
  for (const Case& c : {Case{"queued behind another", false}, Case{"on screen", true}}) {
    SCOPED_TRACE(c.name);
    Toaster toaster;
    QStringList presented, dismissed;
    QObject::connect(&toaster, &Toaster::presented, [&](const QString& m) { presented.append(m); });
    QObject::connect(&toaster, &Toaster::dismissed, [&](const QString& m) { dismissed.append(m); });
    Toaster::Id sending = 0;
    if (c.sendingShownFirst) {
      sending = toaster.show("sending", Toaster::Style::info, 60);
      toaster.show("unrelated", Toaster::Style::info, 0.5);
    } else {
      toaster.show("unrelated", Toaster::Style::info, 0.5);
      sending = toaster.show("sending", Toaster::Style::info, 60);
    }
    EXPECT_NE(sending, 0u);
    toaster.dismiss(sending);
    if (c.sendingShownFirst) {
      ASSERT_TRUE(testenv::waitUntil([&] { return presented.contains("unrelated"); }, 5s));
      EXPECT_EQ(dismissed, QStringList{"sending"});
    } else {
      // Still the unrelated toast on screen, for its own time; the sending one never shows.
      ASSERT_TRUE(toaster.current());
      EXPECT_EQ(toaster.current()->message, "unrelated");
      EXPECT_EQ(toaster.queuedCount(), 0);
    }
    ASSERT_TRUE(testenv::waitUntil([&] { return !toaster.showing(); }, 10s));
    EXPECT_FALSE(presented.contains("sending") && !c.sendingShownFirst);
    toaster.dismiss(sending);  // already gone: nothing
    EXPECT_FALSE(toaster.showing());
  }
}

}  // namespace
