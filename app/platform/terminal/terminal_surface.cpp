#include "platform/terminal/terminal_surface.h"

#include <algorithm>

#include "platform/terminal/terminal_keystroke.h"

namespace {

constexpr int kMaxTitleLength = 4096;
constexpr char kPasteStart[] = "\x1b[200~";
constexpr char kPasteEnd[] = "\x1b[201~";

QString sanitizedTitle(const char* raw) {
  QString title = QString::fromUtf8(raw ? raw : "");
  title.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
  return title.left(kMaxTitleLength);
}

TerminalSurface* self(void* user) { return static_cast<TerminalSurface*>(user); }

}  // namespace

TerminalSurface::TerminalSurface(int rows, int columns, QObject* parent)
    : QObject(parent),
      rows_(std::clamp(rows, 1, kMaxRows)),
      columns_(std::clamp(columns, 2, kMaxColumns)) {
  setUp();
}

TerminalSurface::~TerminalSurface() {
  if (vt_) vterm_free(vt_);
}

void TerminalSurface::setUp() {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  state_ = vterm_obtain_state(vt_);
  callbacks_.damage = &TerminalSurface::onDamage;
  callbacks_.movecursor = &TerminalSurface::onMoveCursor;
  callbacks_.settermprop = &TerminalSurface::onProperty;
  callbacks_.bell = &TerminalSurface::onBell;
  callbacks_.sb_pushline = &TerminalSurface::onPushLine;
  callbacks_.sb_popline = &TerminalSurface::onPopLine;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_SCREEN);
  vterm_output_set_callback(vt_, &TerminalSurface::onOutput, this);
  vterm_screen_reset(screen_, 1);
  vterm_state_get_default_colors(state_, &defaultForeground_, &defaultBackground_);
  vterm_screen_flush_damage(screen_);
  damageFirst_ = damageLast_ = -1;
  cursorMoved_ = titleChanged_ = altScreenChanged_ = false;
}

// ---- output from the program ----

void TerminalSurface::feed(const char* data, std::size_t length) {
  if (length == 0) return;
  trackingBefore_ = mouseTracking();
  scanner_.scan(data, length, [this](const char* part, std::size_t size) {
    vterm_input_write(vt_, part, size);
  });
  vterm_screen_flush_damage(screen_);
  flush();
}

void TerminalSurface::resize(int rows, int columns) {
  rows = std::clamp(rows, 1, kMaxRows);
  columns = std::clamp(columns, 2, kMaxColumns);
  if (rows == rows_ && columns == columns_) return;
  trackingBefore_ = mouseTracking();
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vt_, rows, columns);
  repairAfterResize();
  vterm_screen_flush_damage(screen_);
  sizeChanged_ = true;
  markDamage(0, rows_ - 1);
  flush();
}

// libvterm (0.1.4) can leave the cursor above the screen when it shrinks the main screen with
// text below the cursor, and keeps a top or left margin beyond the new size; the next line feed
// or character then works outside its buffers. Such a state is put right as xterm does on every
// resize: margins back to the whole screen, the cursor on the nearest cell.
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
  scanner_.scan(repair.constData(), static_cast<std::size_t>(repair.size()),
                [this](const char* part, std::size_t size) { vterm_input_write(vt_, part, size); });
}

void TerminalSurface::reset() {
  trackingBefore_ = mouseTracking();
  vterm_screen_reset(screen_, 1);
  vterm_screen_flush_damage(screen_);
  scanner_.reset();
  scrollback_.clear();
  pushedInBatch_ = 0;
  if (!title_.isEmpty()) {
    title_.clear();
    titleChanged_ = true;
  }
  if (altScreen_) {
    altScreen_ = false;
    altScreenChanged_ = true;
  }
  reverseVideo_ = false;
  vtermMouse_ = VTERM_PROP_MOUSE_NONE;  // libvterm's reset does not report it
  markDamage(0, rows_ - 1);
  cursorMoved_ = true;
  Q_EMIT wasReset();
  flush();
}

void TerminalSurface::markDamage(int firstRow, int lastRow) {
  firstRow = std::clamp(firstRow, 0, rows_ - 1);
  lastRow = std::clamp(lastRow, 0, rows_ - 1);
  if (damageFirst_ < 0 || firstRow < damageFirst_) damageFirst_ = firstRow;
  if (lastRow > damageLast_) damageLast_ = lastRow;
}

void TerminalSurface::flush() {
  // Copy and clear first: a slot may feed or resize again.
  const int pushed = pushedInBatch_;
  const int first = damageFirst_;
  const int last = damageLast_;
  const int bells = bellsInBatch_;
  const bool moved = cursorMoved_, titled = titleChanged_, alt = altScreenChanged_, sized = sizeChanged_;
  const bool tracking = mouseTracking() != trackingBefore_;
  pushedInBatch_ = bellsInBatch_ = 0;
  damageFirst_ = damageLast_ = -1;
  cursorMoved_ = titleChanged_ = altScreenChanged_ = sizeChanged_ = false;
  trackingBefore_ = mouseTracking();

  if (sized) Q_EMIT sizeChanged(rows_, columns_);
  if (alt) Q_EMIT altScreenChanged(altScreen_);
  if (pushed != 0) Q_EMIT scrollbackChanged(pushed);
  if (first >= 0) Q_EMIT damaged(first, last);
  if (moved) Q_EMIT cursorChanged();
  if (titled) Q_EMIT titleChanged(title_);
  if (tracking) Q_EMIT mouseTrackingChanged();
  for (int i = 0; i < bells; ++i) Q_EMIT bell();
}

// ---- libvterm callbacks ----

int TerminalSurface::onDamage(VTermRect rect, void* user) {
  self(user)->markDamage(rect.start_row, rect.end_row - 1);
  return 1;
}

int TerminalSurface::onMoveCursor(VTermPos pos, VTermPos oldPos, int visible, void* user) {
  TerminalSurface* s = self(user);
  s->cursor_ = QPoint(pos.col, pos.row);
  s->cursorVisible_ = visible != 0;
  s->cursorMoved_ = true;
  s->markDamage(oldPos.row, oldPos.row);
  s->markDamage(pos.row, pos.row);
  return 1;
}

int TerminalSurface::onProperty(VTermProp prop, VTermValue* value, void* user) {
  TerminalSurface* s = self(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      s->cursorVisible_ = value->boolean != 0;
      s->cursorMoved_ = true;
      break;
    case VTERM_PROP_CURSORBLINK:
      s->cursorBlink_ = value->boolean != 0;
      s->cursorMoved_ = true;
      break;
    case VTERM_PROP_CURSORSHAPE:
      s->cursorShape_ = value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE ? CursorShape::underline
                        : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorShape::bar
                                                                            : CursorShape::block;
      s->cursorMoved_ = true;
      break;
    case VTERM_PROP_ALTSCREEN:
      if (s->altScreen_ != (value->boolean != 0)) {
        s->altScreen_ = value->boolean != 0;
        s->altScreenChanged_ = true;
      }
      break;
    case VTERM_PROP_TITLE: {
      const QString title = sanitizedTitle(value->string);
      if (title != s->title_) {
        s->title_ = title;
        s->titleChanged_ = true;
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
  ++self(user)->bellsInBatch_;
  return 1;
}

int TerminalSurface::onPushLine(int cols, const VTermScreenCell* cells, void* user) {
  TerminalSurface* s = self(user);
  s->scrollback_.push(cols, cells);
  ++s->pushedInBatch_;
  return 1;
}

int TerminalSurface::onPopLine(int cols, VTermScreenCell* cells, void* user) {
  TerminalSurface* s = self(user);
  if (!s->scrollback_.pop(cols, cells, s->defaultForeground_, s->defaultBackground_)) return 0;
  --s->pushedInBatch_;
  return 1;
}

void TerminalSurface::onOutput(const char* data, std::size_t length, void* user) {
  self(user)->write(data, length);
}

void TerminalSurface::write(const char* data, std::size_t length) {
  if (writer_ && length > 0) writer_(data, length);
}

// ---- input ----

void TerminalSurface::sendKeystroke(const TerminalKeystroke& keystroke) {
  if (keystroke.kind == TerminalKeystroke::Kind::key) sendKey(keystroke.key, keystroke.modifiers);
  else sendCharacter(keystroke.character, keystroke.modifiers);
}

void TerminalSurface::sendKey(VTermKey key, VTermModifier modifiers) {
  if (key == VTERM_KEY_NONE) return;
  // libvterm sends LF for the numeric keypad's Enter; xterm sends CR like Return.
  if (key == VTERM_KEY_KP_ENTER && !scanner_.modes().applicationKeypad) key = VTERM_KEY_ENTER;
  vterm_keyboard_key(vt_, key, modifiers);
}

void TerminalSurface::sendCharacter(char32_t character, VTermModifier modifiers) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return;
  vterm_keyboard_unichar(vt_, static_cast<uint32_t>(character), modifiers);
}

void TerminalSurface::paste(const QString& text) {
  QString body = text;
  body.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  body.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  QByteArray bytes = body.toUtf8();
  if (bracketedPasteMode()) {
    // A pasted end marker would let the pasted text end the paste early and run as typed keys.
    bytes.replace(QByteArray(kPasteEnd), QByteArray());
    bytes.prepend(kPasteStart);
    bytes.append(kPasteEnd);
  }
  write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TerminalSurface::MouseTracking TerminalSurface::mouseTracking() const {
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
  const MouseTracking tracking = mouseTracking();
  if (tracking == MouseTracking::none || button < 1 || button > 5) return;
  row = std::clamp(row, 0, rows_ - 1);
  column = std::clamp(column, 0, columns_ - 1);
  if (tracking == MouseTracking::x10) {
    if (pressed) writeX10Report(row, column, button);
    return;
  }
  // The wheel has no release in any of the encodings.
  if (!pressed && button >= 4) return;
  vterm_mouse_move(vt_, row, column, modifiers);
  vterm_mouse_button(vt_, button, pressed, modifiers);
}

void TerminalSurface::mouseMove(int row, int column, VTermModifier modifiers) {
  const MouseTracking tracking = mouseTracking();
  if (tracking == MouseTracking::none || tracking == MouseTracking::x10) return;
  vterm_mouse_move(vt_, std::clamp(row, 0, rows_ - 1), std::clamp(column, 0, columns_ - 1), modifiers);
}

void TerminalSurface::writeX10Report(int row, int column, int button) {
  // X10 reports carry the button of a press only, without modifiers.
  const int code = button <= 3 ? button - 1 : 64 + (button - 4);
  QByteArray report;
  if (scanner_.modes().sgrMouse) {
    report = QByteArrayLiteral("\x1b[<") + QByteArray::number(code) + ';' + QByteArray::number(column + 1) +
             ';' + QByteArray::number(row + 1) + 'M';
  } else {
    if (column + 1 + 32 > 255 || row + 1 + 32 > 255) return;  // beyond what the encoding can say
    report = QByteArrayLiteral("\x1b[M");
    report.append(static_cast<char>(32 + code));
    report.append(static_cast<char>(32 + column + 1));
    report.append(static_cast<char>(32 + row + 1));
  }
  write(report.constData(), static_cast<std::size_t>(report.size()));
}

void TerminalSurface::focusIn() { vterm_state_focus_in(state_); }
void TerminalSurface::focusOut() { vterm_state_focus_out(state_); }

// ---- read interface ----

QPoint TerminalSurface::cursorPosition() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(state_, &pos);
  return QPoint(pos.col, pos.row);
}

TerminalCell TerminalSurface::cellAt(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  VTermScreenCell cell{};
  if (!vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell)) return {};
  return TerminalCell::fromVTerm(cell);
}

std::vector<TerminalCell> TerminalSurface::rowCells(int row) const {
  std::vector<TerminalCell> cells(static_cast<std::size_t>(columns_));
  for (int col = 0; col < columns_; ++col) cells[static_cast<std::size_t>(col)] = cellAt(row, col);
  return cells;
}

QString TerminalSurface::rowText(int row) const {
  QString text;
  text.reserve(columns_);
  for (int col = 0; col < columns_; ++col) {
    const TerminalCell cell = cellAt(row, col);
    if (cell.isContinuation()) continue;
    if (cell.isEmpty()) text.append(QLatin1Char(' '));
    else text.append(cell.text());
  }
  return text;
}

int TerminalSurface::bufferLineCount() const {
  return altScreen_ ? rows_ : scrollback_.size() + rows_;
}

void TerminalSurface::bufferLineCells(int line, TerminalCell* out) const {
  const int stored = altScreen_ ? 0 : scrollback_.size();
  if (line < stored) {
    scrollback_.cells(line, columns_, out);
    return;
  }
  for (int col = 0; col < columns_; ++col) out[col] = cellAt(line - stored, col);
}

QString TerminalSurface::bufferLineText(int line) const {
  const int stored = altScreen_ ? 0 : scrollback_.size();
  if (line < 0) return {};
  if (line < stored) return scrollback_.text(line);
  QString text = rowText(line - stored);
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  return text;
}

QByteArray TerminalSurface::activeBufferUtf8() const {
  QByteArray out;
  const int lines = bufferLineCount();
  for (int line = 0; line < lines; ++line) {
    if (line > 0) out.append('\n');
    out.append(bufferLineText(line).toUtf8());
  }
  return out;
}
