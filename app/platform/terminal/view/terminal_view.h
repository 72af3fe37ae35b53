// A terminal on screen: a view attached to a TerminalSession that paints its surface and maps
// keys, the input method, the mouse and the wheel onto it. It keeps no terminal state of its own
// beyond what the user sees (scroll position, selection and colours); the screen, the
// scrollback, the font and the process are the session's, and any number of views may show one
// session. The view reports its grid, whether it is shown and whether it has the keyboard to the
// session, which sizes the surface after one of its views; a view of another size draws the
// same screen clipped to its own, its bottom row on the screen's bottom row. Output that follows a key typed into the view is
// repainted at most once per frame (about 60 per second); other output, such as a flood nobody
// is typing into, at most about 16 times a second, so that many busy terminals in one window leave the
// main thread free for the one being typed into; those slower frames keep to ticks the views
// share in a few groups (TerminalFrameClock), so that a window's busy terminals paint in a few small passes. Nothing is painted while the view is hidden;
// the surface keeps up regardless. A frame
// copies its rows out of the surface under the surface's lock and draws without it, so that the
// thread parsing the output waits only for the copy.
//
// Every byte for the program, typed, pasted or sent from code, passes through the session's
// send(). The view is deleted with its session when the session goes first.
#pragma once

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QTimer>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>

#include "platform/terminal/terminal_font.h"
#include "platform/terminal/terminal_painter.h"
#include "platform/terminal/terminal_palette.h"
#include "platform/terminal/terminal_selection.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/terminal_surface.h"

class TerminalView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFrameMilliseconds = 16;
  // The frame of output that does not follow a key typed here.
  static constexpr int kBackgroundFrameMilliseconds = 60;
  // How long after a typed key (or paste) the view's output counts as following it.
  static constexpr int kFollowsKeyMilliseconds = 1000;
  static constexpr int kWheelLinesPerNotch = 3;
  static constexpr qreal kZoomStep = 1;

  explicit TerminalView(TerminalSession& session, QWidget* parent = nullptr);
  ~TerminalView() override;

  TerminalSession& session() { return *session_; }
  const TerminalSession& session() const { return *session_; }
  TerminalSurface& surface() { return *surface_; }
  const TerminalSurface& surface() const { return *surface_; }

  // The session's write path.
  void send(QByteArrayView data) { session_->send(data); }
  void sendText(const QString& text);
  // As pasted by the user: bracketed when the program asked for it (see TerminalSurface::paste).
  void paste(const QString& text);

  // Whether mouse events go to a program that asked for them (Shift always selects locally).
  bool allowMouseReporting() const { return allowMouseReporting_; }
  void setAllowMouseReporting(bool allow);

  bool hasSelection() const { return selection_.isActive(); }
  const TerminalSelection& selection() const { return selection_; }
  QString selectedText() const;
  void clearSelection();
  void selectAll();
  void copySelection();
  void pasteFromClipboard();

  // Scrolling through the scrollback; the offset is how many lines the view is above the bottom.
  void scrollUp(int lines);
  void scrollDown(int lines);
  void scrollToBottom();
  int scrollOffset() const { return scrollOffset_; }
  // The thin scrollbar's thumb, drawn while the view is scrolled back (empty otherwise).
  QRectF scrollbarThumb() const;
  static constexpr double kScrollbarWidth = 3;
  static constexpr double kScrollbarMargin = 2;
  static constexpr double kScrollbarMinimumLength = 16;

  // The session's font, which every view of it draws with (its size bounded).
  QFont terminalFont() const { return font_.requested(); }
  void setTerminalFont(const QFont& font) { session_->setTerminalFont(font); }
  qreal fontSize() const { return font_.requested().pointSizeF(); }
  void setFontSize(qreal points);
  void zoomIn() { setFontSize(fontSize() + kZoomStep); }
  void zoomOut() { setFontSize(fontSize() - kZoomStep); }
  QSize cellSize() const { return {font_.cellWidth(), font_.cellHeight()}; }
  // The rows and columns this view has room for (the surface may have another size).
  int viewRows() const { return viewRows_; }
  int viewColumns() const { return viewColumns_; }
  // The buffer line shown in the view's top row.
  int topLine() const;


  const TerminalPalette& terminalPalette() const { return palette_; }
  // Default colours that follow the appearance: resolved now and again at every change of scheme,
  // with the named colours of that scheme.
  void setThemeColors(const Theme::DynamicColor& background, const Theme::DynamicColor& foreground);
  void setTerminalPalette(const TerminalPalette& palette);
  void setForegroundColor(const QColor& color);
  void setBackgroundColor(const QColor& color);
  void setSelectionColors(const QColor& background, const QColor& foreground);

  // What a host paints over the cells, after them: rounded corners filled with the colour outside
  // the view, a border inside the edge and a veil over the whole view. A width, radius or alpha of
  // 0, or an invalid colour, paints nothing of that part.
  struct Decoration {
    qreal cornerRadius = 0;
    QColor outside;
    QColor border;
    qreal borderWidth = 0;
    QColor veil;
    bool operator==(const Decoration&) const = default;
  };
  const Decoration& decoration() const { return decoration_; }
  void setDecoration(const Decoration& decoration);
  // Paints a decoration over `rect` (the view, and placeholders that stand in for it).
  static void paintDecoration(QPainter& painter, const QRectF& rect, const Decoration& decoration);

  // The screen cell under a point of the view (clamped to the screen), x = column, y = row.
  QPoint cellAt(const QPoint& position) const;
  // The view rectangle of a screen cell while the view shows the bottom of the buffer.
  QRect cellRect(int row, int column) const;

  // Paints so far, for the benchmark and for checking that a hidden view stays idle.
  int paintCount() const { return paintCount_; }

  QSize sizeHint() const override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 Q_SIGNALS:
  void selectionChanged();
  void titleChanged(const QString& title);
  void bell();
  void gridSizeChanged(int rows, int columns);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool focusNextPrevChild(bool next) override;

  // Recomputes the view's rows and columns from its size and tells the session.
  void updateGridSize();

 private:
  void connectSurface();
  void reportViewport(bool shown);
  void onFontChanged();
  // Repaint scheduling: damage collects into dirty_, painted at the next frame.
  void scheduleRows(int firstViewRow, int lastViewRow);
  void scheduleAll();
  // The user typed or pasted here: output paints at the full frame rate for a while.
  void noteTyped();
  int frameInterval() const;
  // How long a frame at `interval` waits: out the interval since the last paint; at the slower
  // interval, until the next tick of the clock all terminals share.
  int frameWait(int interval) const;
  void onFrame();
  void onDamage(int firstRow, int lastRow);
  void onScrollback(int pushed);
  int screenToViewRow(int screenRow) const;
  void updateCursorBlink();
  void restartBlink();
  TerminalPainter::Cursor cursorToPaint() const;

  // Input helpers (terminal_view_input.cpp).
  bool reportsMouse(Qt::KeyboardModifiers modifiers) const;
  void reportMouse(QMouseEvent* event, bool pressed);
  TerminalSelection::Point selectionPoint(const QPoint& position, bool boundary) const;
  void setSelection(const std::function<void()>& change);
  bool takesShortcut(QKeyEvent* event) const;

  QPointer<TerminalSession> session_;  // gone only inside a destructor that detaches first
  TerminalSurface* surface_;
  const TerminalFont& font_;  // the session's
  int viewRows_ = 1;
  int viewColumns_ = 2;
  TerminalPalette palette_;
  std::optional<std::pair<Theme::DynamicColor, Theme::DynamicColor>> themeColors_;  // background, foreground
  TerminalPainter painter_;
  TerminalSelection selection_;

  QTimer frameTimer_;
  QElapsedTimer sinceLastPaint_;
  long long lastPaintAt_ = -1;  // on TerminalFrameClock's time base
  QElapsedTimer sinceTyped_;  // invalid until the first key
  QRegion dirty_;
  int paintCount_ = 0;
  Decoration decoration_;

  QTimer blinkTimer_;
  bool blinkOn_ = true;
  bool focused_ = false;
  QString preedit_;

  int scrollOffset_ = 0;
  int wheelRemainder_ = 0;
  bool allowMouseReporting_ = true;
  bool selecting_ = false;
  int reportedButtons_ = 0;
  QElapsedTimer sinceDoubleClick_;
  QPoint doubleClickPosition_;
};
