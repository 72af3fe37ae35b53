// Feeds arbitrary bytes, as a program would write them, through the terminal surface: split
// into reads of varying length as a pty delivers them, with a resize somewhere in the stream,
// then reads everything back through the read interface and sends input through every encoder
// (keys, characters, paste, mouse, focus), whose bytes come out through the writer.
//
// Checked on the way: the cursor stays on the screen, the buffer has the lines it says it has,
// and the text and UTF-8 the surface hands out are valid.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/terminal/terminal_keystroke.h"
#include "platform/terminal/terminal_surface.h"

namespace {

// Names the broken invariant before aborting, so that a crash report says which one.
#define check(condition)                                                              \
  do {                                                                                \
    if (!(condition)) {                                                               \
      std::fprintf(stderr, "check failed at line %d: %s\n", __LINE__, #condition);     \
      std::abort();                                                                   \
    }                                                                                 \
  } while (false)

// Reproducible choices from the input's size, so that the bytes themselves stay the stream
// (a seed captured from a real program is fed as it was recorded).
struct Choices {
  std::uint64_t state;
  explicit Choices(std::size_t size) : state(0x9e3779b97f4a7c15ull ^ size) {}
  std::uint32_t next(std::uint32_t bound) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state % bound);
  }
};

bool validUtf8(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  return text.toUtf8() == bytes;
}

void checkCells(const TerminalSurface& surface) {
  const int columns = surface.columns();
  std::vector<TerminalCell> cells(static_cast<std::size_t>(columns));
  const int lines = surface.bufferLineCount();
  check(lines == (surface.altScreenActive() ? surface.rows() : surface.rows() + surface.scrollback().size()));
  // The newest scrollback lines and the whole screen; older lines are stored the same way.
  for (int line = std::max(0, lines - surface.rows() - 8); line < lines; ++line) {
    surface.bufferLineCells(line, cells.data());
    for (const TerminalCell& cell : cells) check(cell.text().isValidUtf16());
    check(surface.bufferLineText(line).isValidUtf16());
  }
  for (int row = 0; row < surface.rows(); ++row) check(surface.rowText(row).isValidUtf16());
}

void sendInput(TerminalSurface& surface, Choices& choices) {
  static const VTermKey kKeys[] = {VTERM_KEY_ENTER,  VTERM_KEY_TAB,      VTERM_KEY_BACKSPACE, VTERM_KEY_ESCAPE,
                                   VTERM_KEY_UP,     VTERM_KEY_DOWN,     VTERM_KEY_LEFT,      VTERM_KEY_RIGHT,
                                   VTERM_KEY_INS,    VTERM_KEY_DEL,      VTERM_KEY_HOME,      VTERM_KEY_END,
                                   VTERM_KEY_PAGEUP, VTERM_KEY_PAGEDOWN, static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)), static_cast<VTermKey>(VTERM_KEY_FUNCTION(12)),
                                   VTERM_KEY_KP_0,   VTERM_KEY_KP_ENTER, VTERM_KEY_KP_DIVIDE};
  const auto modifiers = [&] { return static_cast<VTermModifier>(choices.next(8)); };
  surface.sendKey(kKeys[choices.next(sizeof kKeys / sizeof kKeys[0])], modifiers());
  surface.sendKeystroke(TerminalKeystroke::text(U'a' + choices.next(26), modifiers()));
  surface.sendCharacter(0x1F600, VTERM_MOD_NONE);
  surface.paste(QStringLiteral("one\ntwo\x1b[201~three"));
  const int row = static_cast<int>(choices.next(static_cast<std::uint32_t>(surface.rows() + 4))) - 2;
  const int column = static_cast<int>(choices.next(static_cast<std::uint32_t>(surface.columns() + 4))) - 2;
  const int button = 1 + static_cast<int>(choices.next(5));
  surface.mouseButton(row, column, button, true, modifiers());
  surface.mouseMove(row + 1, column + 1, modifiers());
  surface.mouseButton(row + 1, column + 1, button, false, modifiers());
  surface.focusIn();
  surface.focusOut();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  Choices choices(size);
  TerminalSurface surface(1 + static_cast<int>(choices.next(40)), 2 + static_cast<int>(choices.next(120)));
  surface.setScrollbackCapacity(64);
  QByteArray written;
  surface.setWriter([&](const char* bytes, std::size_t length) { written.append(bytes, static_cast<qsizetype>(length)); });

  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t resizeAt = size == 0 ? 0 : choices.next(static_cast<std::uint32_t>(size));
  bool resized = false;
  std::size_t done = 0;
  while (done < size) {
    const std::size_t length = std::min<std::size_t>(size - done, 1 + choices.next(choices.next(4) == 0 ? 4096 : 64));
    surface.feed(bytes + done, length);
    done += length;
    if (!resized && done >= resizeAt) {
      resized = true;
      surface.resize(1 + static_cast<int>(choices.next(60)), 2 + static_cast<int>(choices.next(200)));
    }
    const QPoint cursor = surface.cursorPosition();
    check(cursor.x() >= 0 && cursor.x() < surface.columns() && cursor.y() >= 0 && cursor.y() < surface.rows());
  }

  checkCells(surface);
  check(validUtf8(surface.activeBufferUtf8()));
  check(surface.title().size() <= 4096);
  sendInput(surface, choices);
  (void)written;

  surface.reset();
  check(surface.scrollback().size() == 0 && surface.cursorPosition() == QPoint(0, 0));
  surface.feed(bytes, size);
  checkCells(surface);
  return 0;
}
