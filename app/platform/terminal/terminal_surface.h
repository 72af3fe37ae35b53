// The state of one terminal, apart from any drawing: owns libvterm's parser and state and the
// screen they draw into (TerminalScreen), takes the bytes the program writes and the user's
// input, keeps the scrollback, and reports what changed through signals (one damage report per
// batch of output). Bytes for the program leave through the
// writer handed in, so the surface runs without a process.
//
// Output may be fed from another thread (the pty reader parses there, so that a flood of output
// does not take the main thread). The state is guarded by one lock that every public function
// takes; signals are emitted and the writer is called on the surface's own thread only, after
// the changes a feed made are handed over to it. A caller that reads several things that must
// agree (a frame to paint, a selection's text) holds lock() around them.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <vterm.h>

#include "platform/terminal/terminal_frame_clock.h"
#include "platform/terminal/hand_over_mutex.h"
#include "platform/terminal/screen/terminal_screen.h"
#include "platform/terminal/screen/terminal_cell.h"
#include "platform/terminal/terminal_prompt_mark.h"
#include "platform/terminal/terminal_screen_feed.h"
#include "platform/terminal/terminal_scrollback.h"
#include "platform/terminal/terminal_stream_scanner.h"

struct TerminalKeystroke;
struct TerminalReflowMark;

class TerminalSurface : public QObject {
  Q_OBJECT
 public:
  using Writer = std::function<void(const char* data, std::size_t length)>;

  enum class CursorShape { block, underline, bar };
  // What the program asked to hear of the mouse.
  enum class MouseTracking { none, x10, click, drag, motion };

  static constexpr int kMaxRows = 1000;
  static constexpr int kMaxColumns = 1000;

  explicit TerminalSurface(int rows = 24, int columns = 80, QObject* parent = nullptr);
  // Where in a slower cadence's period of `period` milliseconds this surface's ticks fall: its
  // hand-overs and its views' paints keep to them (TerminalFrameClock).
  int tickOffset(int period) const { return TerminalFrameClock::phaseOffset(period, tickPhase_); }
  ~TerminalSurface() override;

  // Longest piece of output parsed under one hold of the lock, so that readers wait briefly.
  static constexpr std::size_t kFeedSlice = 2 * 1024;
  // Output fed from another thread is handed over at most this often (once a frame) while it
  // keeps coming: a flood then costs the surface's thread one hand-over a frame, not one for
  // every read. Output after a pause is handed over at once.
  static constexpr int kHandOverMilliseconds = 16;
  // The view sets a longer one while nobody types into it (see TerminalView): its output is then
  // painted less often, and handing it over more often would only cost the main thread. A longer
  // interval keeps to the ticks of TerminalFrameClock, so busy terminals are handed over together.
  // A shorter interval takes effect at once, also for a hand-over already waiting for a tick.
  void setHandOverMilliseconds(int milliseconds);

  // Set on the surface's thread; called there only.
  void setWriter(Writer writer) { writer_ = std::move(writer); }

  // Holds the state still across several reads; the public functions may be called meanwhile.
  [[nodiscard]] std::unique_lock<HandOverMutex> lock() const { return std::unique_lock<HandOverMutex>(mutex_); }
  // The lock if it is free now; else a lock that owns nothing, and the feeding thread stands
  // aside after its current slice so that a try a little later succeeds (the main thread's
  // frames never wait for a feeding thread that has lost the processor).
  [[nodiscard]] std::unique_lock<HandOverMutex> tryLockOrAsk() const {
    if (mutex_.tryLockOrAsk()) return std::unique_lock<HandOverMutex>(mutex_, std::adopt_lock);
    return std::unique_lock<HandOverMutex>(mutex_, std::defer_lock);
  }
  // How soon a try that found the lock busy is made again.
  static constexpr int kBusyRetryMilliseconds = 2;

  // Bytes the program wrote to the terminal; any thread. On the surface's thread the signals
  // follow at once; from another thread they follow from the surface's event loop.
  void feed(const char* data, std::size_t length);
  void feed(const QByteArray& data) { feed(data.constData(), static_cast<std::size_t>(data.size())); }
  // Surface's thread: emits now what output fed from another thread has changed, instead of at
  // the next hand-over (so that an end reported after it comes after its output's signals).
  void handOverNow() { flush(); }
  // Sizes are clamped to 1..kMaxRows and 2..kMaxColumns. Only the surface's thread sizes the
  // surface, so it reads rows() and columns() without the lock.
  void resize(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  // Back to the state of a new terminal: screen, modes, title and scrollback cleared.
  void reset();

  // Input, encoded by libvterm for the modes the program set.
  void sendKeystroke(const TerminalKeystroke& keystroke);
  void sendKey(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void sendCharacter(char32_t character, VTermModifier modifiers = VTERM_MOD_NONE);
  // Text as pasted: line ends become carriage returns, and the bracketed-paste markers surround
  // it when the program asked for them.
  void paste(const QString& text);
  // Mouse events at a screen cell; button 1-3, 4 and 5 for the wheel. Only reported when the
  // program asked for mouse reports.
  void mouseButton(int row, int column, int button, bool pressed, VTermModifier modifiers = VTERM_MOD_NONE);
  void mouseMove(int row, int column, VTermModifier modifiers = VTERM_MOD_NONE);
  // Focus reports (CSI I / CSI O) when the program asked for them.
  void focusIn();
  void focusOut();

  // Read interface.
  QPoint cursorPosition() const;  // x = column, y = row
  bool cursorVisible() const { return locked(cursorVisible_); }
  bool cursorBlinks() const { return locked(cursorBlink_); }
  CursorShape cursorShape() const { return locked(cursorShape_); }
  bool altScreenActive() const { return locked(altScreen_); }
  bool bracketedPasteMode() const { return locked(scanner_.modes()).bracketedPaste; }
  bool reverseVideo() const { return locked(reverseVideo_); }
  MouseTracking mouseTracking() const;
  QString title() const { return locked(title_); }

  TerminalCell cellAt(int row, int column) const;
  std::vector<TerminalCell> rowCells(int row) const;
  // The screen row as text, one character per cell (empty cells as spaces, untrimmed).
  QString rowText(int row) const;

  // Lines of the active buffer: the scrollback (main screen only) then the screen rows.
  int bufferLineCount() const;
  // The stable number of buffer line 0; a line keeps its number while it scrolls.
  qint64 firstBufferLineNumber() const;
  void bufferLineCells(int line, TerminalCell* out) const;  // columns() cells
  // The buffer line's text without trailing blanks.
  QString bufferLineText(int line) const;
  // The whole active buffer as UTF-8, lines joined by line feeds, trailing blanks trimmed.
  QByteArray activeBufferUtf8() const;

  // Whether the screen row's text runs on into the next row by itself.
  bool rowWraps(int row) const;

  // The caller holds lock() while output may be fed from another thread.
  const TerminalScrollback& scrollback() const { return scrollback_; }
  void setScrollbackCapacity(int lines);

 Q_SIGNALS:
  // Screen rows first..last (inclusive) changed; emitted once per batch.
  void damaged(int firstRow, int lastRow);
  // Lines left the screen for the scrollback (count), or came back (negative count).
  void scrollbackChanged(int pushed);
  void cursorChanged();
  void titleChanged(const QString& title);
  void bell();
  void altScreenChanged(bool active);
  void mouseTrackingChanged();
  void sizeChanged(int rows, int columns);
  void wasReset();

 private:
  static int onGlyph(VTermGlyphInfo* info, VTermPos pos, void* user);
  static int onScrollRect(VTermRect rect, int downward, int rightward, void* user);
  static int onErase(VTermRect rect, int selective, void* user);
  static int onInitPen(void* user);
  static int onPenAttribute(VTermAttr attribute, VTermValue* value, void* user);
  static int onResize(int rows, int columns, VTermPos* delta, void* user);
  static int onLineInfo(int row, const VTermLineInfo* newInfo, const VTermLineInfo* oldInfo, void* user);
  static int onMoveCursor(VTermPos pos, VTermPos oldPos, int visible, void* user);
  static int onProperty(VTermProp prop, VTermValue* value, void* user);
  static int onBell(void* user);
  static void onOutput(const char* data, std::size_t length, void* user);

  // What changed since the last hand-over, collected while libvterm runs (no slot may run in the
  // middle of a parse, nor on the thread that feeds).
  // The screen's own report (damage, lines pushed) is taken with these.
  struct Changes {
    int bells = 0;
    bool cursorMoved = false;
    bool titleChanged = false;
    int altScreenSwitches = 0;
    bool sizeChanged = false;
    bool any() const { return bells > 0 || cursorMoved || titleChanged || altScreenSwitches > 0 || sizeChanged; }
  };

  // A copy of a member, read under the lock.
  template <typename T>
  T locked(const T& member) const {
    const std::lock_guard<HandOverMutex> hold(mutex_);
    return member;
  }

  void setUp();
  void repairAfterResize();
  // Resizes the main screen to a new width, re-wrapping it and the scrollback. When the cursor is
  // within a prompt the shell marked, the prompt and what follows it are cleared and the cursor
  // is put where the shell's own drawing of them after the resize then starts on the prompt's row.
  void reflowTo(int rows, int columns);
  // How many rows of the marked prompt are above the cursor, when the cursor is within it (on the
  // prompt's row at or after its start, or on a row the prompt's text runs on into) and the
  // shell's drawing would start on a screen of `newRows`; else nothing.
  std::optional<int> promptRowsAboveCursor(const VTermPos& cursor, int newRows) const;
  // The re-wrapped lines end where the prompt starts, followed by `rowsAbove` blank lines; the
  // cursor goes to the last of them.
  static void clearFromPrompt(std::vector<TerminalScrollback::Line>& lines, const TerminalReflowMark& prompt,
                              int rowsAbove, TerminalReflowMark& cursor);
  void notePromptMark(TerminalStreamScanner::PromptMark mark);
  // Writes the re-wrapped lines from `first` on as the screen's rows, blank rows below them.
  void showReflowedRows(const std::vector<TerminalScrollback::Line>& lines, int first, int rows);
  void parse(const char* data, std::size_t length);
  // Where the scanner passes what libvterm is to read.
  auto libvtermInput() {
    return [this](const char* part, std::size_t size) { vterm_input_write(vt_, part, size); };
  }
  // Runs `encode` on libvterm under the lock, then sends what it wrote for the program.
  template <typename Encode>
  void sendInput(Encode&& encode);
  void write(const char* data, std::size_t length);
  void writeX10Report(int row, int column, int button);
  // Hands the changes over: at once on the surface's thread, else through its event loop.
  void changesReady();
  // Surface's thread, posted by changesReady(): flushes, or waits out the hand-over interval.
  void handOver();
  // How long handOver() waits before it flushes: the rest of the interval; on the slower cadence,
  // until the next tick of the clock every terminal shares (TerminalFrameClock).
  int handOverWait() const;
  // Surface's thread: sends what libvterm wrote for the program, then emits the changes. Without
  // `mayWait` it gives up (false) when the lock is busy. With `keepArmed`, a flush that found
  // changes leaves the hand-over armed (feeds post none) and says so there.
  bool flush(bool mayWait = true, bool* keepArmed = nullptr);
  void sendOutgoing();
  // Widens the damage to rows firstRow..lastRow (clamped to the screen).
  void markDamage(int firstRow, int lastRow) { screen_->markDamage(firstRow, lastRow); }
  MouseTracking mouseTrackingLocked() const;
  TerminalCell cellAtLocked(int row, int column) const;

  VTerm* vt_ = nullptr;
  VTermState* state_ = nullptr;
  TerminalStreamScanner scanner_;
  TerminalScrollback scrollback_;
  TerminalPromptMark promptMark_;  // on the main screen; it follows the rows the screen moves
  TerminalScreenFeed screenFeed_{scrollback_, promptMark_};
  std::unique_ptr<TerminalScreen> screen_;
  Writer writer_;
  const int tickPhase_;  // this surface's group of the slower cadence's ticks
  int rows_;
  int columns_;

  mutable HandOverMutex mutex_;
  Changes changes_;
  QByteArray outgoing_;  // what libvterm wrote for the program, not yet sent
  std::atomic<bool> handOverPosted_ = false;
  QElapsedTimer sinceHandOver_;
  long long lastHandOverAt_ = -1;  // on TerminalFrameClock's time base
  int handOverMs_ = kHandOverMilliseconds;  // surface's thread
  MouseTracking trackingBefore_ = MouseTracking::none;

  QPoint cursor_;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  CursorShape cursorShape_ = CursorShape::block;
  bool altScreen_ = false;
  bool reverseVideo_ = false;
  int vtermMouse_ = VTERM_PROP_MOUSE_NONE;
  QString title_;
};
