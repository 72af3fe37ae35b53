// A private X desktop for window tests: Xvfb on a display number it picks itself, openbox as the
// window manager, and helpers around xdotool and ImageMagick's import. Everything it starts is
// stopped when it goes away.
#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

struct _XDisplay;

namespace overlaytest {

class DesktopSession {
 public:
  DesktopSession() = default;
  ~DesktopSession();

  // Empty on success, else why the desktop could not start. `openboxConfig` names a configuration
  // file of the window manager's own (its keyboard and mouse bindings); empty takes its default.
  // Also marks the first run done in the test's home, so the first-run wizard does not open over
  // what a desktop test drives (the wizard's own tests open it themselves).
  QString start(int width = 1280, int height = 800, const QString& openboxConfig = {});
  // The same X server alone, with no window manager: windows stack in the order they map, and
  // nothing decorates, moves or focuses them. The first run is marked done as start() marks it.
  QString startWithoutWindowManager(int width = 1280, int height = 800);
  // The first run marked done in `home`'s settings, for a test that starts the app in another home;
  // a value already there is kept.
  static void completeFirstRun(const QString& home);
  const QString& display() const { return display_; }
  int width() const { return width_; }
  QProcessEnvironment environment() const;

  // Runs a program on the desktop and returns its standard output (trimmed).
  QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;
  // The same, its output byte for byte (empty when it did not finish in time).
  QByteArray output(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;
  // Cuts the one screen into these monitors (RandR 1.5), so that clients see one screen per rect;
  // the first takes the server's output. Empty on success, else why not.
  QString splitIntoMonitors(const QList<QRect>& monitors) const;
  // Starts a long-running program on the desktop; it is stopped with the session.
  QProcess* launch(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& extra = QProcessEnvironment());

  // Turns the X server's auto-repeat of held keys on or off; false when xset did not take it.
  // xdotool sends a typed key's press and release as two requests: on a busy machine the release
  // can come later than the repeat delay (660 ms), and the server types the key again. So a test
  // that types text turns the repeat off, and one that holds a key for its repeats keeps it.
  bool setKeyRepeat(bool on) const;
  QString focusedWindow() const { return run("xdotool", {"getwindowfocus"}); }
  // Activates `window` until it has the keyboard focus, asking again every 5 s: xdotool's own
  // wait ends at run()'s time limit on a busy machine. False when it never got the focus.
  bool activate(const QString& window) const;
  // The first visible window with this title, waiting for it to appear: a sanitized client can
  // take tens of seconds to map its first window on a busy machine.
  QString findWindow(const QString& name, int timeoutMs = 60000) const;
  // Asks every window of this title that is not viewable to map again. On a busy machine a
  // window's map has been seen to go unanswered for minutes: a top-level client's under openbox,
  // and trayer's "panel" with the app's icon already embedded in it.
  void mapHiddenWindows(const QString& name) const;
  // For a failure's message: whether the server and window manager still run, the launched
  // programs that ended (with their error output), and the titles of every window.
  QString describe() const;
  std::optional<QRect> geometry(const QString& window) const;
  QImage screenshot() const;
  // A picture of the screen once `area` shows the same in two pictures taken a second apart, or
  // the last one at `deadline`. A window just shown or moved shows its unpainted background until
  // its program draws it, which on a busy machine can take a while.
  QImage stillScreenshot(const QRect& area, std::chrono::milliseconds deadline) const;
  void click(int x, int y) const;
  // The window that owns the selection of this name ("PRIMARY", "_NET_WM_CM_S0") on the desktop
  // right now, 0 when none does, read over a connection of the session's own.
  unsigned long selectionOwner(const QString& selection) const;

 private:
  QString startServer(int width, int height);
  bool settleBindingsAfterFirstKey() const;
  // The session's own Xlib connection, opened on first use; null when it cannot be.
  _XDisplay* connection() const;

  QString display_;
  int width_ = 0;
  std::unique_ptr<QProcess> xvfb_;
  std::unique_ptr<QProcess> wm_;
  std::vector<std::unique_ptr<QProcess>> launched_;
  mutable _XDisplay* x_ = nullptr;  // see connection()
};

// Pixels of `image` inside `region` whose colour is within `tolerance` of `color`, grouped into
// horizontal bands of at least `minRun` matching pixels per line; one centre per band.
// Bands of fewer than `minLines` lines (text strokes) are dropped.
std::vector<QPoint> colorBands(const QImage& image, const QRect& region, const QColor& color, int tolerance = 3,
                               int minRun = 10, int minLines = 1);

// The docked tray icon's centre, once its amber shows in the top right 400 x 40 of the screen under
// trayer; (-1, -1) when it did not show within `deadline`. While it does not show, trayer's panel
// is asked to map again every 10 s (see DesktopSession::mapHiddenWindows).
QPoint trayIconCentre(const DesktopSession& desktop, std::chrono::milliseconds deadline);

}  // namespace overlaytest
