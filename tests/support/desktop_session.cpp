#include "support/desktop_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include "support/test_env.h"

#include <X11/Xlib.h>

namespace overlaytest {

DesktopSession::~DesktopSession() {
  if (x_) XCloseDisplay(x_);
  for (auto& p : launched_) {
    p->terminate();
    if (!p->waitForFinished(3000)) p->kill(), p->waitForFinished(2000);
  }
  for (auto* p : {wm_.get(), xvfb_.get()}) {
    if (!p) continue;
    p->terminate();
    if (!p->waitForFinished(3000)) p->kill(), p->waitForFinished(2000);
  }
}

_XDisplay* DesktopSession::connection() const {
  if (!x_ && !display_.isEmpty()) x_ = XOpenDisplay(display_.toLatin1().constData());
  return x_;
}

unsigned long DesktopSession::selectionOwner(const QString& selection) const {
  if (!connection()) return None;
  return XGetSelectionOwner(x_, XInternAtom(x_, selection.toLatin1().constData(), False));
}

QString DesktopSession::start(int width, int height, const QString& openboxConfig) {
  if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) return QStringLiteral("openbox is not installed");
  if (QString failed = startServer(width, height); !failed.isEmpty()) return failed;
  wm_ = std::make_unique<QProcess>();
  wm_->setProcessEnvironment(environment());
  QStringList wmArguments{"--sm-disable"};
  if (!openboxConfig.isEmpty()) wmArguments << "--config-file" << openboxConfig;
  wm_->start("openbox", wmArguments);
  if (!wm_->waitForStarted(5000)) return QStringLiteral("openbox did not start");
  const bool managed = testenv::waitUntil(
      [&] { return run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id"); },
      std::chrono::seconds(15));
  if (!managed) return QStringLiteral("openbox did not take the display");
  return settleBindingsAfterFirstKey() ? QString() : QStringLiteral("openbox did not answer after the first key");
}

// The first synthetic key of a server makes it tell its clients of a new keyboard, and openbox
// then lets go of every key binding and takes them again: a binding typed meanwhile (Alt+F4)
// would reach the focused window instead. So a lone Shift is typed first, and then openbox is
// asked for a window's frame extents: it answers its events in order, so once the answer is
// there it has taken its bindings again.
bool DesktopSession::settleBindingsAfterFirstKey() const {
  run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("shift")});
  if (!connection()) return false;
  const Window root = DefaultRootWindow(x_);
  const Window probe = XCreateSimpleWindow(x_, root, 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(x_, probe, PropertyChangeMask);
  const Atom extents = XInternAtom(x_, "_NET_FRAME_EXTENTS", False);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(x_, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  // Asked again every 2 s: openbox drops what comes while it is still starting up.
  bool answered = false;
  QElapsedTimer sinceAsked;
  testenv::waitUntil([&] {
    if (!sinceAsked.isValid() || sinceAsked.hasExpired(2000)) {
      XSendEvent(x_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
      XFlush(x_);
      sinceAsked.start();
    }
    while (!answered && XPending(x_) > 0) {
      XEvent event;
      XNextEvent(x_, &event);
      answered = event.type == PropertyNotify && event.xproperty.window == probe && event.xproperty.atom == extents;
    }
    return answered;
  }, std::chrono::seconds(30));
  XDestroyWindow(x_, probe);
  XFlush(x_);
  return answered;
}

QString DesktopSession::startWithoutWindowManager(int width, int height) { return startServer(width, height); }

QString DesktopSession::startServer(int width, int height) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "xprop"})
    if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
      return QStringLiteral("%1 is not installed").arg(QString::fromLatin1(tool));
  xvfb_ = std::make_unique<QProcess>();
  // -displayfd: Xvfb picks a free display number and writes it to standard output.
  xvfb_->start("Xvfb", {"-displayfd", "1", "-screen", "0", QStringLiteral("%1x%2x24").arg(width).arg(height),
                        "-nolisten", "tcp", "-noreset"});
  if (!xvfb_->waitForStarted(5000)) return QStringLiteral("Xvfb did not start");
  if (!testenv::waitUntil([&] { return xvfb_->canReadLine(); }, std::chrono::seconds(15)))
    return QStringLiteral("Xvfb named no display");
  display_ = QLatin1Char(':') + QString::fromUtf8(xvfb_->readLine()).trimmed();
  width_ = width;
  completeFirstRun(QDir::homePath());
  return {};
}

void DesktopSession::completeFirstRun(const QString& home) {
  QSettings settings(home + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
  if (!settings.contains(QStringLiteral("onboardingCompleted"))) settings.setValue(QStringLiteral("onboardingCompleted"), true);
}

QProcessEnvironment DesktopSession::environment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display_);
  env.remove("WAYLAND_DISPLAY");
  env.insert("QT_QPA_PLATFORM", "xcb");
  return env;
}

bool DesktopSession::setKeyRepeat(bool on) const {
  run(QStringLiteral("xset"), {QStringLiteral("r"), on ? QStringLiteral("on") : QStringLiteral("off")});
  const QString state = on ? QStringLiteral("on") : QStringLiteral("off");
  return run(QStringLiteral("xset"), {QStringLiteral("q")}).contains(QStringLiteral("auto repeat:  ") + state);
}

QString DesktopSession::run(const QString& program, const QStringList& arguments, int timeoutMs) const {
  return QString::fromUtf8(output(program, arguments, timeoutMs)).trimmed();
}

QByteArray DesktopSession::output(const QString& program, const QStringList& arguments, int timeoutMs) const {
  QProcess p;
  p.setProcessEnvironment(environment());
  p.start(program, arguments);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(1000);
    return {};
  }
  return p.readAllStandardOutput();
}

QString DesktopSession::splitIntoMonitors(const QList<QRect>& monitors) const {
  if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty()) return QStringLiteral("xrandr is not installed");
  const QString output = run("xrandr", {}).section('\n', 1, 1).section(' ', 0, 0);
  for (qsizetype i = 0; i < monitors.size(); ++i) {
    const QRect& m = monitors[i];
    // Sizes in millimetres beside the pixels: about 96 dots per inch.
    const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                 .arg(m.width())
                                 .arg(m.width() * 254 / 960)
                                 .arg(m.height())
                                 .arg(m.height() * 254 / 960)
                                 .arg(m.x())
                                 .arg(m.y());
    run("xrandr", {"--setmonitor", QStringLiteral("monitor-%1").arg(i), geometry, i == 0 ? output : QStringLiteral("none")});
  }
  const QString listed = run("xrandr", {"--listmonitors"});
  return listed.startsWith(QStringLiteral("Monitors: %1").arg(monitors.size()))
             ? QString()
             : QStringLiteral("the monitors were not taken: ") + listed;
}

QProcess* DesktopSession::launch(const QString& program, const QStringList& arguments,
                                 const QProcessEnvironment& extra) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment env = environment();
  for (const QString& key : extra.keys()) env.insert(key, extra.value(key));
  p->setProcessEnvironment(env);
  p->start(program, arguments);
  p->waitForStarted(5000);
  launched_.push_back(std::move(p));
  return launched_.back().get();
}

QString DesktopSession::findWindow(const QString& name, int timeoutMs) const {
  QString id;
  // On a busy machine openbox has been seen to leave a new client's window unmapped for a minute
  // (the window there, by its title, but not viewable); after a while without a visible one, such
  // a window is asked to map again, every few seconds.
  QElapsedTimer sinceMapAsked;
  sinceMapAsked.start();
  testenv::waitUntil(
      [&] {
        id = run("xdotool", {"search", "--onlyvisible", "--name", name}).section('\n', 0, 0);
        if (id.isEmpty() && sinceMapAsked.elapsed() > 5000) {
          mapHiddenWindows(name);
          sinceMapAsked.restart();
        }
        return !id.isEmpty();
      },
      std::chrono::milliseconds(timeoutMs));
  return id;
}

QString DesktopSession::describe() const {
  const auto runs = [](const std::unique_ptr<QProcess>& p) { return p && p->state() != QProcess::NotRunning; };
  QStringList lines{QStringLiteral("Xvfb %1, openbox %2")
                        .arg(runs(xvfb_) ? "runs" : "ended", !wm_ ? "not started" : runs(wm_) ? "runs" : "ended")};
  for (const auto& p : launched_)
    if (!runs(p))
      lines << QStringLiteral("%1 ended (%2): %3")
                   .arg(p->program())
                   .arg(p->exitCode())
                   .arg(QString::fromUtf8(p->readAllStandardError()).trimmed());
  const QStringList windows = run("xdotool", {"search", "--name", "."}).split('\n', Qt::SkipEmptyParts);
  for (const QString& window : windows)
    lines << QStringLiteral("window %1 \"%2\" %3")
                 .arg(window, run("xdotool", {"getwindowname", window}),
                      run("xwininfo", {"-id", window}).section(QStringLiteral("Map State: "), 1).section('\n', 0, 0));
  return lines.join('\n');
}

bool DesktopSession::activate(const QString& window) const {
  return testenv::waitUntil([&] {
    run("xdotool", {"windowactivate", "--sync", window});
    return testenv::waitUntil([&] { return focusedWindow() == window; }, std::chrono::seconds(5));
  }, testenv::kSlowWait);
}

void DesktopSession::mapHiddenWindows(const QString& name) const {
  for (const QString& window : run("xdotool", {"search", "--name", name}).split('\n', Qt::SkipEmptyParts))
    if (!run("xwininfo", {"-id", window}).contains(QStringLiteral("Map State: IsViewable")))
      run("xdotool", {"windowmap", window});
}

std::optional<QRect> DesktopSession::geometry(const QString& window) const {
  const QStringList lines = run("xdotool", {"getwindowgeometry", "--shell", window}).split('\n');
  QMap<QString, int> values;
  for (const QString& line : lines) values.insert(line.section('=', 0, 0), line.section('=', 1).toInt());
  if (!values.contains("WIDTH")) return std::nullopt;
  return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

QImage DesktopSession::screenshot() const {
  QProcess p;
  p.setProcessEnvironment(environment());
  p.start("import", {"-window", "root", "png:-"});
  p.waitForFinished(15000);
  return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage DesktopSession::stillScreenshot(const QRect& area, std::chrono::milliseconds deadline) const {
  const auto end = std::chrono::steady_clock::now() + deadline;
  QImage before = screenshot();
  for (;;) {
    QThread::msleep(1000);
    QImage now = screenshot();
    const QRect inside = area.intersected(now.rect());
    if ((!now.isNull() && before.size() == now.size() && before.copy(inside) == now.copy(inside)) ||
        std::chrono::steady_clock::now() > end)
      return now;
    before = std::move(now);
  }
}

void DesktopSession::click(int x, int y) const {
  run("xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y)});
  run("xdotool", {"click", "1"});
}

std::vector<QPoint> colorBands(const QImage& image, const QRect& region, const QColor& color, int tolerance,
                               int minRun, int minLines) {
  std::vector<QPoint> centres;
  const QRect r = region.intersected(image.rect());
  int bandStart = -1;
  qint64 sumX = 0, count = 0;
  auto close = [&](int y) {
    if (bandStart >= 0 && count > 0 && y - bandStart >= minLines)
      centres.emplace_back(int(sumX / count), (bandStart + y - 1) / 2);
    bandStart = -1;
    sumX = count = 0;
  };
  for (int y = r.top(); y <= r.bottom(); ++y) {
    int lineCount = 0;
    qint64 lineSum = 0;
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) <= tolerance && std::abs(c.green() - color.green()) <= tolerance &&
          std::abs(c.blue() - color.blue()) <= tolerance) {
        ++lineCount;
        lineSum += x;
      }
    }
    if (lineCount >= minRun) {
      if (bandStart < 0) bandStart = y;
      sumX += lineSum;
      count += lineCount;
    } else {
      close(y);
    }
  }
  close(r.bottom() + 1);
  return centres;
}

}  // namespace overlaytest

namespace overlaytest {

QPoint trayIconCentre(const DesktopSession& desktop, std::chrono::milliseconds deadline) {
  std::vector<QPoint> icon;
  QElapsedTimer sinceMapAsked;
  sinceMapAsked.start();
  testenv::waitUntil(
      [&] {
        icon = colorBands(desktop.screenshot(), QRect(desktop.width() - 400, 0, 400, 40), QColor(200, 122, 30), 30, 4);
        if (icon.empty() && sinceMapAsked.elapsed() > 10000) {
          desktop.mapHiddenWindows(QStringLiteral("^panel$"));
          sinceMapAsked.restart();
        }
        return !icon.empty();
      },
      deadline);
  return icon.empty() ? QPoint(-1, -1) : icon.front();
}

}  // namespace overlaytest
