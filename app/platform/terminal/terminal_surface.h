// The state of one terminal, apart from any drawing: owns libvterm's screen, takes the bytes the
// program writes and the user's input, keeps the scrollback, and reports what changed through
// signals (one damage report per batch of output). Bytes for the program leave through the
// writer handed in, so the surface runs without a process.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include <vterm.h>

#include "platform/terminal/terminal_cell.h"
#include "platform/terminal/terminal_scrollback.h"
#include "platform/terminal/terminal_stream_scanner.h"

struct TerminalKeystroke;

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
  ~TerminalSurface() override;

  void setWriter(Writer writer) { writer_ = std::move(writer); }

  // Bytes the program wrote to the terminal.
  void feed(const char* data, std::size_t length);
  void feed(const QByteArray& data) { feed(data.constData(), static_cast<std::size_t>(data.size())); }
  // Sizes are clamped to 1..kMaxRows and 2..kMaxColumns.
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
  bool cursorVisible() const { return cursorVisible_; }
  bool cursorBlinks() const { return cursorBlink_; }
  CursorShape cursorShape() const { return cursorShape_; }
  bool altScreenActive() const { return altScreen_; }
  bool bracketedPasteMode() const { return scanner_.modes().bracketedPaste; }
  bool reverseVideo() const { return reverseVideo_; }
  MouseTracking mouseTracking() const;
  QString title() const { return title_; }

  TerminalCell cellAt(int row, int column) const;
  std::vector<TerminalCell> rowCells(int row) const;
  // The screen row as text, one character per cell (empty cells as spaces, untrimmed).
  QString rowText(int row) const;

  // Lines of the active buffer: the scrollback (main screen only) then the screen rows.
  int bufferLineCount() const;
  // The stable number of buffer line 0; a line keeps its number while it scrolls.
  qint64 firstBufferLineNumber() const {
    return scrollback_.dropped() + (altScreen_ ? scrollback_.size() : 0);
  }
  void bufferLineCells(int line, TerminalCell* out) const;  // columns() cells
  // The buffer line's text without trailing blanks.
  QString bufferLineText(int line) const;
  // The whole active buffer as UTF-8, lines joined by line feeds, trailing blanks trimmed.
  QByteArray activeBufferUtf8() const;

  const TerminalScrollback& scrollback() const { return scrollback_; }
  void setScrollbackCapacity(int lines) { scrollback_.setCapacity(lines); }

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
  static int onDamage(VTermRect rect, void* user);
  static int onMoveCursor(VTermPos pos, VTermPos oldPos, int visible, void* user);
  static int onProperty(VTermProp prop, VTermValue* value, void* user);
  static int onBell(void* user);
  static int onPushLine(int cols, const VTermScreenCell* cells, void* user);
  static int onPopLine(int cols, VTermScreenCell* cells, void* user);
  static void onOutput(const char* data, std::size_t length, void* user);

  void setUp();
  void repairAfterResize();
  void write(const char* data, std::size_t length);
  void writeX10Report(int row, int column, int button);
  void flush();
  void markDamage(int firstRow, int lastRow);

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermState* state_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  TerminalStreamScanner scanner_;
  TerminalScrollback scrollback_;
  Writer writer_;
  int rows_;
  int columns_;
  VTermColor defaultForeground_{};
  VTermColor defaultBackground_{};

  // Accumulated while libvterm runs and reported by flush() once it has returned, so that no
  // slot runs in the middle of a parse.
  int damageFirst_ = -1;
  int damageLast_ = -1;
  int pushedInBatch_ = 0;
  int bellsInBatch_ = 0;
  bool cursorMoved_ = false;
  bool titleChanged_ = false;
  bool altScreenChanged_ = false;
  bool sizeChanged_ = false;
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
