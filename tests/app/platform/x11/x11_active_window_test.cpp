// The frontmost application read from the window manager's active window on a private desktop:
// none without a display, the pid of the window brought forward, and none again when the active
// window names no process.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include "platform/x11/x11_active_window.h"
#include "platform/x11/x11_window_owners.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// A top-level window that names `pid` as its process, or no process for 0.
class PidWindow {
 public:
  explicit PidWindow(qint32 pid) {
    display_ = XOpenDisplay(nullptr);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 120, 80, 0, 0, 0);
    if (pid > 0) {
      const unsigned long value = static_cast<unsigned long>(pid);
      XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    }
    XMapWindow(display_, window_);
    XFlush(display_);
  }
  void remap() {
    XUnmapWindow(display_, window_);
    XMapWindow(display_, window_);
    XFlush(display_);
  }
  ~PidWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

 private:
  Display* display_;
  Window window_;
};

}  // namespace

TEST(X11ActiveWindow, NoDisplayMeansNoFrontmostApplication) {
  const QByteArray saved = qgetenv("DISPLAY");
  qputenv("DISPLAY", ":999");
  EXPECT_EQ(X11ActiveWindow::frontmostPid(), std::nullopt);
  qputenv("DISPLAY", saved);
}

TEST(X11ActiveWindow, TheActivatedProcessIsFrontmostAndAWindowWithoutAPidIsNone) {
  overlaytest::DesktopSession desktop;
  if (const QString problem = desktop.start(640, 480); !problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
  const QByteArray saved = qgetenv("DISPLAY");
  qputenv("DISPLAY", desktop.display().toLatin1());

  // Two "applications" by pid (any numbers: nothing here signals them).
  PidWindow first(4242), second(4343);
  const auto frontmostBecomes = [](qint32 pid, PidWindow& window) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      X11WindowOwners::activate(pid);
      if (testenv::waitUntil([&] { return X11ActiveWindow::frontmostPid() == pid; }, std::chrono::seconds(5))) return true;
      window.remap();
    }
    return false;
  };
  EXPECT_TRUE(frontmostBecomes(4242, first));
  EXPECT_TRUE(frontmostBecomes(4343, second));
  EXPECT_TRUE(frontmostBecomes(4242, first));

  // A window that names no process comes forward: nothing is frontmost by pid.
  PidWindow anonymous(0);
  EXPECT_TRUE(testenv::waitUntil([] { return !X11ActiveWindow::frontmostPid().has_value(); }, std::chrono::seconds(10)))
      << desktop.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}).toStdString();
  qputenv("DISPLAY", saved);
}
