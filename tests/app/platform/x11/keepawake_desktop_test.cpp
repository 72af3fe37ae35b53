// The lock border and the wake glow on a private X desktop (Xvfb and openbox), shown by the
// keepawake-check tool over a plain green window: clicks on the border reach the window beneath,
// and the glow leaves the screen's centre alone, drawn opaque without a compositor and blended
// under xcompmgr.
#include <QProcess>
#include <QStandardPaths>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

const QColor kGreen(0, 255, 0);

// A green window over the whole screen, placed by us (override-redirect), that counts clicks.
class GreenBackdrop {
 public:
  GreenBackdrop(const QString& display, int width, int height) {
    display_ = XOpenDisplay(display.toLatin1().constData());
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x00FF00;
    attributes.event_mask = ButtonPressMask;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapWindow(display_, window_);
    // Below every managed window: the window manager stacks only its own windows.
    XLowerWindow(display_, window_);
    XFlush(display_);
  }
  ~GreenBackdrop() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }
  int clicks() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ButtonPress) ++clicks_;
    }
    return clicks_;
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
  int clicks_ = 0;
};

bool near(const QColor& a, const QColor& b, int tolerance = 8) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

class KeepAwakeDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(kWidth, kHeight);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    backdrop = std::make_unique<GreenBackdrop>(desktop.display(), kWidth, kHeight);
    ASSERT_TRUE(testenv::waitUntil([&] { return near(desktop.screenshot().pixelColor(640, 400), kGreen); }));
  }
  QProcess* launchTool(const QStringList& arguments) {
    QProcess* tool = desktop.launch(testenv::binary(QStringLiteral("keepawake-check")), arguments);
    EXPECT_TRUE(testenv::waitUntil([&] { return tool->readAllStandardOutput().contains("ready"); }, testenv::kSlowWait));
    return tool;
  }

  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 800;
  overlaytest::DesktopSession desktop;
  std::unique_ptr<GreenBackdrop> backdrop;
};

TEST_F(KeepAwakeDesktopTest, AClickOnTheLockBorderReachesTheWindowBeneath) {
  launchTool({QStringLiteral("--lock")});
  ASSERT_FALSE(desktop.findWindow(QStringLiteral("Ambrel Lock Border")).isEmpty());
  // The border shows on the screen's edge and nowhere inside it.
  ASSERT_TRUE(testenv::waitUntil([&] { return !near(desktop.screenshot().pixelColor(1, 600), kGreen); }));
  const QImage shot = desktop.screenshot();
  EXPECT_TRUE(near(shot.pixelColor(2, 600), kGreen));
  EXPECT_TRUE(near(shot.pixelColor(640, 600), kGreen));
  desktop.click(1, 600);
  EXPECT_TRUE(testenv::waitUntil([&] { return backdrop->clicks() == 1; }, std::chrono::seconds(5)));
}

TEST_F(KeepAwakeDesktopTest, WithoutACompositorTheGlowIsOpaqueAndTheCentreKeepsItsPixels) {
  launchTool({QStringLiteral("--glow"), QStringLiteral("600")});
  // Faded in: the outer ring's stroke (22 px) is drawn, opaque.
  ASSERT_TRUE(testenv::waitUntil([&] { return !near(desktop.screenshot().pixelColor(5, 400), kGreen); }));
  testenv::waitUntil([] { return false; }, std::chrono::milliseconds(800));
  const QImage shot = desktop.screenshot();
  EXPECT_FALSE(near(shot.pixelColor(5, 400), kGreen));
  // Beyond the stroke the window is masked away: the screen shows through, not black.
  EXPECT_TRUE(near(shot.pixelColor(40, 400), kGreen));
  EXPECT_TRUE(near(shot.pixelColor(640, 400), kGreen));
}

TEST_F(KeepAwakeDesktopTest, UnderACompositorTheGlowsBandIsBlended) {
  if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty()) GTEST_SKIP() << "xcompmgr is not installed";
  desktop.launch(QStringLiteral("xcompmgr"), {});
  // The compositor is up once it owns the screen's compositing selection: a window shown then is
  // shown through it.
  ASSERT_TRUE(testenv::waitUntil([&] { return desktop.selectionOwner(QStringLiteral("_NET_WM_CM_S0")) != 0; },
                                 testenv::kSlowWait))
      << "xcompmgr never took the compositing selection";
  launchTool({QStringLiteral("--glow"), QStringLiteral("600")});
  ASSERT_TRUE(testenv::waitUntil([&] { return !near(desktop.screenshot().pixelColor(40, 400), kGreen); },
                                 testenv::kSlowWait));
  const QImage shot = desktop.screenshot();
  // The inner ring and the blur reach past the outer stroke, mixed with the green beneath.
  const QColor band = shot.pixelColor(40, 400);
  EXPECT_GT(band.green(), 40) << band.name().toStdString();
  EXPECT_TRUE(near(shot.pixelColor(640, 400), kGreen));
}

}  // namespace
