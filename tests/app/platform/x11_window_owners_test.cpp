#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/x11_window_owners.h"
#include "sessions/session_host_finder.h"
#include "support/child_process_ledger.h"
#include "support/test_env.h"

namespace {

// A private X display with a window manager that publishes its client list.
class Desktop {
 public:
  Desktop() {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
      return;
    const int number = 400 + static_cast<int>(::getpid() % 500);
    display_ = QStringLiteral(":%1").arg(number);
    server_.start(QStringLiteral("Xvfb"), {display_, QStringLiteral("-screen"), QStringLiteral("0"),
                                           QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                                           QStringLiteral("tcp")});
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    if (!testenv::waitUntil([&] { return QFileInfo::exists(socket); }, std::chrono::seconds(10))) return;
    qputenv("DISPLAY", display_.toLatin1());
    manager_.start(QStringLiteral("openbox"), {});
    ready_ = testenv::waitUntil([] { return wmRunning(); }, std::chrono::seconds(10));
  }
  ~Desktop() {
    manager_.kill();
    manager_.waitForFinished();
    server_.kill();
    server_.waitForFinished();
  }
  bool ready() const { return ready_; }

 private:
  static bool wmRunning() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    bool running = false;
    if (check != None) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      running = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                   &after, &data) == Success &&
                count == 1;
      if (data) XFree(data);
    }
    XCloseDisplay(d);
    return running;
  }

  QString display_;
  QProcess server_;
  QProcess manager_;
  bool ready_ = false;
};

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
  Desktop desktop;
  if (!desktop.ready()) GTEST_SKIP() << "no Xvfb with openbox here";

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
  ASSERT_TRUE(testenv::waitUntil([&] { return X11WindowOwners::byPid().contains(app); }, std::chrono::seconds(10)));
  EXPECT_EQ(X11WindowOwners::byPid().value(app), QStringLiteral("Fake-terminal"));

  SessionHostFinder::setWindowOwners([] { return X11WindowOwners::byPid(); });
  EXPECT_EQ(SessionHostFinder::host(tree.first()), (SessionHost{QStringLiteral("Fake-terminal"), app}));

  for (qint32 pid : tree) ::kill(pid, SIGKILL);
  terminal.waitForFinished();
}
