// One terminal apart from any view: a child process on a pseudo-terminal, the surface its output
// is parsed into (on the reader's sink thread, so that a flood leaves the main thread free), the
// font every view draws it with, and the views attached to it. Any number of views attach; each
// only paints the surface and takes input, which leaves through send(), the one write path to the
// program (a subclass overrides it to observe or hold bytes).
//
// The surface has one size, and the pty with it: the size of the attached view that has the
// keyboard, else of the largest one on screen; while no view is on screen it keeps the size it
// has. The other views draw the same screen at their own size, clipped.
//
// Main thread only, apart from the surface's own feeding thread (see TerminalSurface). Views are
// held as QObjects; a view still attached when the session goes is deleted with it.
#pragma once

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

#include "platform/terminal/pty_process.h"
#include "platform/terminal/terminal_font.h"
#include "platform/terminal/terminal_surface.h"

class TerminalSession : public QObject {
  Q_OBJECT
 public:
  // What an attached view can show: its own grid at the session's cell size, and whether it is on
  // screen and has the keyboard.
  struct Viewport {
    int rows = 0;
    int columns = 0;
    bool shown = false;
    bool keyboard = false;
    bool operator==(const Viewport&) const = default;
  };

  explicit TerminalSession(QObject* parent = nullptr);
  ~TerminalSession() override;

  TerminalSurface& surface() { return surface_; }
  const TerminalSurface& surface() const { return surface_; }
  PtyProcess& process() { return process_; }
  const PtyProcess& process() const { return process_; }

  // Starts the child at the surface's current size (see PtyProcess::start).
  bool startProcess(const QString& executable, const QStringList& arguments = {},
                    const std::optional<QMap<QString, QString>>& environment = std::nullopt,
                    const QString& workingDirectory = {});
  // Ends the child (PtyProcess::terminate); processTerminated does not follow.
  void terminateProcess() { process_.terminate(); }
  bool isProcessRunning() const { return process_.isRunning(); }
  pid_t processId() const { return process_.processId(); }

  // The one write path to the program: every byte typed, pasted or sent from code.
  virtual void send(QByteArrayView data);
  void sendText(const QString& text);
  // As pasted by the user: bracketed when the program asked for it (see TerminalSurface::paste).
  void paste(const QString& text) { surface_.paste(text); }

  // A view has painted a frame: output handed over since a write began to await its answer is
  // shown, which ends the floods' hold for it (see EchoHold).
  void framePainted();

  // The font of every attached view (its size bounded); the cells are measured from it once.
  const TerminalFont& font() const { return font_; }
  QFont terminalFont() const { return font_.requested(); }
  void setTerminalFont(const QFont& font);
  // The grid a view of `pixels` holds at the font's cell size.
  QSize gridFor(const QSize& pixels) const;

  // Views: attached while they exist; each reports what it can show whenever that changes.
  void attach(QObject* view);
  void detach(QObject* view);
  void setViewport(const QObject* view, const Viewport& viewport);
  bool isAttached(const QObject* view) const;
  QList<QObject*> views() const;
  // The view whose grid the surface and the pty have now; none until a shown view reported one.
  const QObject* sizingView() const { return sizingView_; }
  // Sizes the surface and the pty now (clamped as TerminalSurface::resize clamps), for an owner
  // while no view is on screen; the next report of a shown view sizes them again.
  void resize(int rows, int columns);

 Q_SIGNALS:
  // The child ended by itself: its exit status, none when a signal ended it.
  void processTerminated(std::optional<int> exitStatus);
  void fontChanged();
  // A view attached or left; queued, so that it never runs inside a widget's destructor.
  void viewsChanged();

 private:
  struct Attached {
    QPointer<QObject> view;
    Viewport viewport;
  };

  // Picks the view that sizes the surface and gives its grid to the surface and the pty.
  void resizeToViews();
  const Attached* sizingCandidate() const;
  void notifyViewsChanged();

  // The surface before the process: the process (and its reader, which feeds the surface) goes
  // first.
  TerminalSurface surface_;
  PtyProcess process_;
  TerminalFont font_;
  QList<Attached> attached_;
  const QObject* sizingView_ = nullptr;
  bool answerHandedOver_ = false;
};
