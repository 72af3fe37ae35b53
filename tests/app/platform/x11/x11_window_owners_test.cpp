#include <QProcess>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include "support/desktop_session.h"
#include "platform/x11/x11_window_owners.h"
#include "live/session_host_finder.h"
#include "kit/process/child_process_ledger.h"
#include "kit/process/process_table.h"
#include "support/test_env.h"

namespace {

// A top-level window that claims to belong to `pid`.
class OwnedWindow {
 public:
  OwnedWindow(qint32 pid, const char* appClass) {
    display_ = XOpenDisplay(nullptr);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 100, 100, 0, 0, 0);
    XClassHint hint{const_cast<char*>("fake"), const_cast<char*>(appClass)};
    XSetClassHint(display_, window_, &hint);
    const unsigned long value = static_cast<unsigned long>(pid);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XMapWindow(display_, window_);
    XFlush(display_);
  }
  // Maps the window again: a window mapped while the window manager was still settling in can
  // stay unmanaged, and so never reaches the client list.
  void remap() {
    XUnmapWindow(display_, window_);
    XMapWindow(display_, window_);
    XFlush(display_);
  }
  Window id() const { return window_; }
  ~OwnedWindow() {
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

 private:
  Display* display_;
  Window window_;
};

}  // namespace

TEST(X11WindowOwners, NoDisplayGivesNothing) {
  qputenv("DISPLAY", ":999");
  EXPECT_TRUE(X11WindowOwners::byPid().isEmpty());
}

TEST(X11WindowOwners, FindsTheTerminalThatHostsAnAgent) {
  // A private display picked by Xvfb itself, with a window manager that publishes its client list.
  overlaytest::DesktopSession desktop;
  if (const QString problem = desktop.start(640, 480); !problem.isEmpty()) GTEST_SKIP() << problem.toStdString();
  qputenv("DISPLAY", desktop.display().toLatin1());

  // terminal application -> shell -> agent
  QProcess terminal;
  terminal.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sh -c 'sleep 60; true' & wait")});
  ASSERT_TRUE(terminal.waitForStarted());
  const qint32 app = static_cast<qint32>(terminal.processId());
  QList<qint32> tree;
  ASSERT_TRUE(testenv::waitUntil([&] {
    tree = ChildProcessLedger::descendentes(app);
    return tree.size() == 3;
  }));

  OwnedWindow window(app, "Fake-terminal");
  const auto listed = [&] { return X11WindowOwners::byPid().contains(app); };
  for (int attempt = 0; attempt < 3 && !testenv::waitUntil(listed, std::chrono::seconds(5)); ++attempt) window.remap();
  ASSERT_TRUE(listed())
      << "display " << desktop.display().toStdString() << ", clients: "
      << desktop.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")}).toStdString()
      << ", owners: " << X11WindowOwners::byPid().size();
  EXPECT_EQ(X11WindowOwners::byPid().value(app), QStringLiteral("Fake-terminal"));

  SessionHostFinder::setWindowOwners([] { return X11WindowOwners::byPid(); });
  const auto host = SessionHostFinder::host(tree.first());
  EXPECT_EQ(host, (SessionHost{QStringLiteral("Fake-terminal"), app, ProcessTable::read(app)->startTicks}));

  // Reveal asks the window manager to activate the host's window, over a window mapped later.
  ASSERT_TRUE(host.has_value());
  const auto activeWindow = [&] {
    return desktop.run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  };
  OwnedWindow other(1, "Other");
  const QString otherId = QString::number(other.id(), 16);
  const QString wanted = QString::number(window.id(), 16);
  for (int attempt = 0; attempt < 3 && !testenv::waitUntil([&] { return activeWindow().contains(otherId); },
                                                            std::chrono::seconds(5));
       ++attempt)
    other.remap();
  EXPECT_TRUE(SessionHostFinder::reveal(*host));
  EXPECT_TRUE(testenv::waitUntil([&] { return activeWindow().contains(wanted); })) << activeWindow().toStdString();
  EXPECT_FALSE(X11WindowOwners::activate(::getpid())) << "a process without a window";

  for (qint32 pid : tree) ::kill(pid, SIGKILL);
  terminal.waitForFinished();
}
