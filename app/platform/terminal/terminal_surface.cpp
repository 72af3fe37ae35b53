#include "platform/terminal/terminal_surface.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include "platform/terminal/bracketed_paste.h"
#include "platform/terminal/terminal_frame_clock.h"
#include "platform/terminal/terminal_keystroke.h"

namespace {

constexpr int kMaxTitleLength = 4096;

// Surfaces are dealt round the groups of ticks as they are made, so that a window's busy
// terminals spread over every group.
int nextTickPhase() {
  static std::atomic<int> made{0};
  return made.fetch_add(1, std::memory_order_relaxed) % TerminalFrameClock::kPhases;
}

QString sanitizedTitle(const char* raw) {
  QString title = QString::fromUtf8(raw ? raw : "");
  title.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
  return title.left(kMaxTitleLength);
}

TerminalSurface* self(void* user) { return static_cast<TerminalSurface*>(user); }


}  // namespace

TerminalSurface::TerminalSurface(int rows, int columns, QObject* parent)
    : QObject(parent),
      tickPhase_(nextTickPhase()),
      rows_(std::clamp(rows, 1, kMaxRows)),
      columns_(std::clamp(columns, 2, kMaxColumns)) {
  setUp();
}

TerminalSurface::~TerminalSurface() {
  if (vt_) vterm_free(vt_);
}

// libvterm's parser and state draw into our own screen (libvterm's screen layer is not used).
void TerminalSurface::setUp() {
  static const VTermStateCallbacks callbacks = {
      &TerminalSurface::onGlyph,      &TerminalSurface::onMoveCursor, &TerminalSurface::onScrollRect,
      nullptr,  // every scroll is taken whole by onScrollRect
      &TerminalSurface::onErase,      &TerminalSurface::onInitPen,    &TerminalSurface::onPenAttribute,
      &TerminalSurface::onProperty,   &TerminalSurface::onBell,       &TerminalSurface::onResize,
      &TerminalSurface::onLineInfo,
  };
  promptMark_.clear();
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = std::make_unique<TerminalScreen>(rows_, columns_, screenFeed_);
  state_ = vterm_obtain_state(vt_);
  vterm_state_set_callbacks(state_, &callbacks, this);
  vterm_output_set_callback(vt_, &TerminalSurface::onOutput, this);
  vterm_state_reset(state_, 1);
  changes_ = {};
  screen_->report() = {};
}

// ---- output from the program ----

void TerminalSurface::feed(const char* data, std::size_t length) {
  if (length == 0) return;
  for (std::size_t offset = 0; offset < length; offset += kFeedSlice) {
    {
      const std::lock_guard<HandOverMutex> hold(mutex_);
      parse(data + offset, std::min(kFeedSlice, length - offset));
    }
    mutex_.yieldToWaiting();  // a reader (the next frame, a key) goes before the next slice
  }
  changesReady();
}

void TerminalSurface::parse(const char* data, std::size_t length) {
  scanner_.scan(data, length, libvtermInput(),
                [this](TerminalStreamScanner::PromptMark mark) { notePromptMark(mark); });
}

// Under the lock, with libvterm's state as it is right after the mark.
void TerminalSurface::notePromptMark(TerminalStreamScanner::PromptMark mark) {
  if (altScreen_) return;
  if (mark != TerminalStreamScanner::PromptMark::promptStart) {
    promptMark_.clear();
    return;
  }
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  promptMark_.set(pos.row, pos.col);
}

void TerminalSurface::changesReady() {
  if (QThread::currentThread() == thread()) {
    flush();
    return;
  }
  // One hand-over in flight at a time: it takes everything fed until it runs.
  if (!handOverPosted_.exchange(true))
    QMetaObject::invokeMethod(this, &TerminalSurface::handOver, Qt::QueuedConnection);
}

void TerminalSurface::setHandOverMilliseconds(int milliseconds) {
  const bool sooner = milliseconds < handOverMs_;
  handOverMs_ = milliseconds;
  // A hand-over in flight may wait for a tick of the slower cadence: one more at the new time
  // brings its changes forward (a hand-over that finds nothing emits nothing).
  if (sooner && handOverPosted_)
    QTimer::singleShot(handOverWait(), Qt::PreciseTimer, this, &TerminalSurface::handOver);
}

int TerminalSurface::handOverWait() const {
  const qint64 since = sinceHandOver_.isValid() ? sinceHandOver_.elapsed() : handOverMs_;
  if (handOverMs_ > kHandOverMilliseconds) return TerminalFrameClock::waitForTick(handOverMs_, lastHandOverAt_, tickOffset(handOverMs_));
  return static_cast<int>(std::max<qint64>(0, handOverMs_ - since));
}

void TerminalSurface::handOver() {
  if (const int wait = handOverWait(); wait > 0) {
    QTimer::singleShot(wait, Qt::PreciseTimer, this, &TerminalSurface::handOver);
    return;
  }
  // On the slower cadence a hand-over that found changes stays armed for the next tick: the
  // feeding thread then posts nothing while the output keeps coming.
  const bool keepArmed = handOverMs_ > kHandOverMilliseconds;
  bool armed = false;
  // The feeding thread may hold the lock for a while: try again shortly rather than wait.
  if (!flush(false, keepArmed ? &armed : nullptr)) {
    QTimer::singleShot(kBusyRetryMilliseconds, Qt::PreciseTimer, this, &TerminalSurface::handOver);
    return;
  }
  sinceHandOver_.start();
  lastHandOverAt_ = TerminalFrameClock::now();
  if (armed)
    QTimer::singleShot(TerminalFrameClock::millisecondsToNextTick(handOverMs_, tickOffset(handOverMs_)), Qt::PreciseTimer, this,
                       &TerminalSurface::handOver);
}

void TerminalSurface::resize(int rows, int columns) {
  rows = std::clamp(rows, 1, kMaxRows);
  columns = std::clamp(columns, 2, kMaxColumns);
  if (rows == rows_ && columns == columns_) return;
  {
    const std::lock_guard<HandOverMutex> hold(mutex_);
    if (columns != columns_ && !altScreen_) {
      reflowTo(rows, columns);
    } else {
      // The screen pushes and pops rows of the main screen as they leave or come back, their
      // wrap record and the prompt mark along (onResize).
      rows_ = rows;
      columns_ = columns;
      vterm_set_size(vt_, rows, columns);
      // The main screen's rows move unseen under the alternate screen.
      if (altScreen_) promptMark_.clear();
      repairAfterResize();
    }
    changes_.sizeChanged = true;
    markDamage(0, rows_ - 1);
  }
  flush();
}

// A shorter main screen with text below the cursor scrolls that text up past the cursor's row,
// which leaves libvterm's (0.1.4) cursor above the screen, and libvterm keeps a top or left
// margin beyond the new size; the next line feed or character then works outside the screen.
// Such a state is put right as xterm does on every resize: margins back to the whole screen,
// the cursor on the nearest cell.
void TerminalSurface::repairAfterResize() {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  const TerminalStreamScanner::Modes& modes = scanner_.modes();
  const bool cursorOff = pos.row < 0 || pos.row >= rows_ || pos.col < 0 || pos.col >= columns_;
  const bool marginsOff = modes.marginTop >= rows_ || (modes.leftRightMargins && modes.marginLeft >= columns_);
  if (!cursorOff && !marginsOff) return;
  QByteArray repair("\x1b[r");
  if (modes.leftRightMargins) repair.append("\x1b[s");
  // With the margins at the screen's edges, the cursor address is absolute even in origin mode.
  repair.append("\x1b[" + QByteArray::number(std::clamp(pos.row, 0, rows_ - 1) + 1) + ';' +
                QByteArray::number(std::clamp(pos.col, 0, columns_ - 1) + 1) + 'H');
  // Not through the text guard: a character held back there would be drawn before the repair,
  // where the cursor still is off the screen.
  scanner_.scanOwn(repair.constData(), static_cast<std::size_t>(repair.size()), libvtermInput());
}

void TerminalSurface::reset() {
  {
    const std::lock_guard<HandOverMutex> hold(mutex_);
    const bool hadTitle = !title_.isEmpty();
    const bool wasAltScreen = altScreen_;
    // A new libvterm rather than its own reset, which leaves state behind: its parser inside an
    // unfinished sequence, and after a resize, buffers that a later insert writes through.
    vterm_free(vt_);
    setUp();
    scanner_.reset();
    scrollback_.clear();
    title_.clear();
    altScreen_ = false;
    reverseVideo_ = false;
    vtermMouse_ = VTERM_PROP_MOUSE_NONE;
    outgoing_.clear();
    changes_.titleChanged = hadTitle;
    if (wasAltScreen) ++changes_.altScreenSwitches;
    markDamage(0, rows_ - 1);
    changes_.cursorMoved = true;
  }
  Q_EMIT wasReset();
  flush();
}

bool TerminalSurface::flush(bool mayWait, bool* keepArmed) {
  // Copy and clear under the lock, then emit without it: a slot may feed or resize again, and
  // the feeding thread goes on meanwhile.
  Changes changes;
  TerminalScreenReport report;
  bool trackingChanged = false;
  bool altScreen = false;
  QString title;
  QByteArray outgoing;
  {
    std::unique_lock<HandOverMutex> hold = mayWait ? lock() : tryLockOrAsk();
    if (!hold.owns_lock()) return false;
    // Before taking the changes: a feed after this posts again, unless the hand-over stays armed
    // (only while output keeps coming, so that the end of a flood disarms it).
    const bool rearm = keepArmed && (changes_.any() || screen_->report().any() || !outgoing_.isEmpty());
    handOverPosted_ = rearm;
    if (keepArmed) *keepArmed = rearm;
    changes = std::exchange(changes_, Changes{});
    report = std::exchange(screen_->report(), TerminalScreenReport{});
    outgoing.swap(outgoing_);
    const MouseTracking tracking = mouseTrackingLocked();
    trackingChanged = tracking != trackingBefore_;
    trackingBefore_ = tracking;
    altScreen = altScreen_;
    if (changes.titleChanged) title = title_;
  }
  write(outgoing.constData(), static_cast<std::size_t>(outgoing.size()));
  if (changes.sizeChanged) Q_EMIT sizeChanged(rows_, columns_);
  // Entered and left (or left and entered) within one batch: both are told.
  if (changes.altScreenSwitches >= 2 && changes.altScreenSwitches % 2 == 0) Q_EMIT altScreenChanged(!altScreen);
  if (changes.altScreenSwitches > 0) Q_EMIT altScreenChanged(altScreen);
  if (report.pushed != 0) Q_EMIT scrollbackChanged(report.pushed);
  if (report.damageFirst >= 0) Q_EMIT damaged(report.damageFirst, report.damageLast);
  if (changes.cursorMoved) Q_EMIT cursorChanged();
  if (changes.titleChanged) Q_EMIT titleChanged(title);
  if (trackingChanged) Q_EMIT mouseTrackingChanged();
  for (int i = 0; i < changes.bells; ++i) Q_EMIT bell();
  return true;
}

void TerminalSurface::sendOutgoing() {
  QByteArray outgoing;
  {
    const std::lock_guard<HandOverMutex> hold(mutex_);
    outgoing.swap(outgoing_);
  }
  write(outgoing.constData(), static_cast<std::size_t>(outgoing.size()));
}

// ---- libvterm callbacks ----

int TerminalSurface::onGlyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
  self(user)->screen_->putGlyph(*info, pos);
  return 1;
}

int TerminalSurface::onScrollRect(VTermRect rect, int downward, int rightward, void* user) {
  self(user)->screen_->scrollRect(rect, downward, rightward);
  return 1;
}

int TerminalSurface::onErase(VTermRect rect, int selective, void* user) {
  self(user)->screen_->erase(rect, selective != 0);
  return 1;
}

int TerminalSurface::onInitPen(void* user) {
  self(user)->screen_->resetPen();
  return 1;
}

int TerminalSurface::onPenAttribute(VTermAttr attribute, VTermValue* value, void* user) {
  self(user)->screen_->setPenAttribute(attribute, *value);
  return 1;
}

int TerminalSurface::onResize(int rows, int columns, VTermPos* delta, void* user) {
  TerminalSurface* s = self(user);
  VTermPos cursor{};
  vterm_state_get_cursorpos(s->state_, &cursor);
  s->screen_->resize(rows, columns, cursor, *delta);
  return 1;
}

int TerminalSurface::onLineInfo(int row, const VTermLineInfo* newInfo, const VTermLineInfo* oldInfo, void* user) {
  self(user)->screen_->setLineInfo(row, *newInfo, *oldInfo);
  return 1;
}

int TerminalSurface::onMoveCursor(VTermPos pos, VTermPos oldPos, int visible, void* user) {
  TerminalSurface* s = self(user);
  s->cursor_ = QPoint(pos.col, pos.row);
  s->cursorVisible_ = visible != 0;
  s->changes_.cursorMoved = true;
  s->screen_->cursorMoved(pos);
  s->markDamage(oldPos.row, oldPos.row);
  if (pos.row != oldPos.row) s->markDamage(pos.row, pos.row);
  return 1;
}

int TerminalSurface::onProperty(VTermProp prop, VTermValue* value, void* user) {
  TerminalSurface* s = self(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      s->cursorVisible_ = value->boolean != 0;
      s->changes_.cursorMoved = true;
      break;
    case VTERM_PROP_CURSORBLINK:
      s->cursorBlink_ = value->boolean != 0;
      s->changes_.cursorMoved = true;
      break;
    case VTERM_PROP_CURSORSHAPE:
      s->cursorShape_ = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::underline
                        : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                                            : CursorShape::block;
      s->changes_.cursorMoved = true;
      break;
    case VTERM_PROP_ALTSCREEN:
      if (s->altScreen_ != (value->boolean != 0)) {
        s->altScreen_ = value->boolean != 0;
        ++s->changes_.altScreenSwitches;
        s->screen_->setAltScreen(s->altScreen_);
      }
      break;
    case VTERM_PROP_TITLE: {
      const QString title = sanitizedTitle(value->string);
      if (title != s->title_) {
        s->title_ = title;
        s->changes_.titleChanged = true;
      }
      break;
    }
    case VTERM_PROP_REVERSE:
      s->reverseVideo_ = value->boolean != 0;
      s->markDamage(0, s->rows_ - 1);
      break;
    case VTERM_PROP_MOUSE:
      s->vtermMouse_ = value->number;
      break;
    default:
      break;
  }
  return 1;
}

int TerminalSurface::onBell(void* user) {
  ++self(user)->changes_.bells;
  return 1;
}

// Held until the lock is let go: the writer runs on the surface's thread and may call back.
void TerminalSurface::onOutput(const char* data, std::size_t length, void* user) {
  self(user)->outgoing_.append(data, static_cast<qsizetype>(length));
}

void TerminalSurface::write(const char* data, std::size_t length) {
  if (writer_ && length > 0) writer_(data, length);
}

// ---- input ----

void TerminalSurface::sendKeystroke(const TerminalKeystroke& keystroke) {
  if (keystroke.kind == TerminalKeystroke::Kind::key) sendKey(keystroke.key, keystroke.modifiers);
  else sendCharacter(keystroke.character, keystroke.modifiers);
}

template <typename Encode>
void TerminalSurface::sendInput(Encode&& encode) {
  {
    const std::lock_guard<HandOverMutex> hold(mutex_);
    encode();
  }
  sendOutgoing();
}

void TerminalSurface::sendKey(VTermKey key, VTermModifier modifiers) {
  if (key == VTERM_KEY_NONE) return;
  sendInput([&] {
    // libvterm sends LF for the numeric keypad's Enter; xterm sends CR like Return.
    if (key == VTERM_KEY_KP_ENTER && !scanner_.modes().applicationKeypad) key = VTERM_KEY_ENTER;
    vterm_keyboard_key(vt_, key, modifiers);
  });
}

void TerminalSurface::sendCharacter(char32_t character, VTermModifier modifiers) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return;
  sendInput([&] { vterm_keyboard_unichar(vt_, static_cast<uint32_t>(character), modifiers); });
}

void TerminalSurface::paste(const QString& text) {
  QString body = text;
  body.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  body.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  QByteArray bytes = body.toUtf8();
  if (bracketedPasteMode()) bytes = BracketedPaste::wrapped(bytes);
  sendOutgoing();  // anything libvterm wrote before goes first
  write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TerminalSurface::MouseTracking TerminalSurface::mouseTracking() const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  return mouseTrackingLocked();
}

TerminalSurface::MouseTracking TerminalSurface::mouseTrackingLocked() const {
  if (scanner_.modes().x10Mouse) return MouseTracking::x10;
  switch (vtermMouse_) {
    case VTERM_PROP_MOUSE_CLICK:
      return MouseTracking::click;
    case VTERM_PROP_MOUSE_DRAG:
      return MouseTracking::drag;
    case VTERM_PROP_MOUSE_MOVE:
      return MouseTracking::motion;
    default:
      return MouseTracking::none;
  }
}

void TerminalSurface::mouseButton(int row, int column, int button, bool pressed, VTermModifier modifiers) {
  if (button < 1 || button > 5) return;
  row = std::clamp(row, 0, rows_ - 1);
  column = std::clamp(column, 0, columns_ - 1);
  sendInput([&] {
    const MouseTracking tracking = mouseTrackingLocked();
    if (tracking == MouseTracking::none) return;
    if (tracking == MouseTracking::x10) {
      if (pressed) writeX10Report(row, column, button);
    } else if (pressed || button < 4) {  // the wheel has no release in any of the encodings
      vterm_mouse_move(vt_, row, column, modifiers);
      vterm_mouse_button(vt_, button, pressed, modifiers);
    }
  });
}

void TerminalSurface::mouseMove(int row, int column, VTermModifier modifiers) {
  sendInput([&] {
    const MouseTracking tracking = mouseTrackingLocked();
    if (tracking == MouseTracking::none || tracking == MouseTracking::x10) return;
    vterm_mouse_move(vt_, std::clamp(row, 0, rows_ - 1), std::clamp(column, 0, columns_ - 1), modifiers);
  });
}

// Under the lock: the report joins what libvterm has written, in order.
void TerminalSurface::writeX10Report(int row, int column, int button) {
  // X10 reports carry the button of a press only, without modifiers.
  const int code = button <= 3 ? button - 1 : 64 + (button - 4);
  if (scanner_.modes().sgrMouse) {
    outgoing_ += QByteArrayLiteral("\x1b[<") + QByteArray::number(code) + ';' + QByteArray::number(column + 1) + ';' +
                 QByteArray::number(row + 1) + 'M';
    return;
  }
  if (column + 1 + 32 > 255 || row + 1 + 32 > 255) return;  // beyond what the encoding can say
  outgoing_ += QByteArrayLiteral("\x1b[M");
  outgoing_.append(static_cast<char>(32 + code));
  outgoing_.append(static_cast<char>(32 + column + 1));
  outgoing_.append(static_cast<char>(32 + row + 1));
}

void TerminalSurface::focusIn() {
  sendInput([this] { vterm_state_focus_in(state_); });
}

void TerminalSurface::focusOut() {
  sendInput([this] { vterm_state_focus_out(state_); });
}

void TerminalSurface::setScrollbackCapacity(int lines) {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  scrollback_.setCapacity(lines);
}

// ---- read interface ----

QPoint TerminalSurface::cursorPosition() const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return QPoint(pos.col, pos.row);
}

TerminalCell TerminalSurface::cellAt(int row, int column) const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  return cellAtLocked(row, column);
}

TerminalCell TerminalSurface::cellAtLocked(int row, int column) const { return screen_->cell(row, column); }

std::vector<TerminalCell> TerminalSurface::rowCells(int row) const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  std::vector<TerminalCell> cells(static_cast<std::size_t>(columns_));
  if (row >= 0 && row < rows_) screen_->rowCells(row, cells.data());
  return cells;
}

QString TerminalSurface::rowText(int row) const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  QString text;
  text.reserve(columns_);
  for (int col = 0; col < columns_; ++col) {
    const TerminalCell cell = cellAtLocked(row, col);
    if (cell.isContinuation()) continue;
    if (cell.isEmpty()) text.append(QLatin1Char(' '));
    else text.append(cell.text());
  }
  return text;
}

int TerminalSurface::bufferLineCount() const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  return altScreen_ ? rows_ : scrollback_.size() + rows_;
}

qint64 TerminalSurface::firstBufferLineNumber() const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  return scrollback_.dropped() + (altScreen_ ? scrollback_.size() : 0);
}

void TerminalSurface::bufferLineCells(int line, TerminalCell* out) const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  const int stored = altScreen_ ? 0 : scrollback_.size();
  if (line < stored) {
    scrollback_.cells(line, columns_, out);
    return;
  }
  if (line - stored < rows_) screen_->rowCells(line - stored, out);
  else std::fill_n(out, columns_, TerminalCell{});
}

QString TerminalSurface::bufferLineText(int line) const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  const int stored = altScreen_ ? 0 : scrollback_.size();
  if (line < 0) return {};
  if (line < stored) return scrollback_.text(line);
  QString text = rowText(line - stored);
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

QByteArray TerminalSurface::activeBufferUtf8() const {
  const std::lock_guard<HandOverMutex> hold(mutex_);
  QByteArray out;
  const int lines = bufferLineCount();
  for (int line = 0; line < lines; ++line) {
    if (line > 0) out.append('\n');
    out.append(bufferLineText(line).toUtf8());
  }
  return out;
}
