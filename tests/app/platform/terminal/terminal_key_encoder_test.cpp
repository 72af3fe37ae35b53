// Each key and modifier combination reaches the program as the bytes xterm sends for it
// (xterm's defaults: normal cursor and keypad modes unless the case sets a mode first).
#include <QKeyEvent>

#include "platform/terminal/terminal_key_encoder.h"
#include "platform/terminal/terminal_surface.h"

namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers kPad = Qt::KeypadModifier;

struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  QString text;  // what the window system delivers with the key
  QByteArray expected;
  QByteArray mode = {};  // sequence the program sent first
};

QByteArray bytesFor(const KeyCase& c) {
  TerminalSurface surface(24, 80);
  QByteArray out;
  surface.setWriter([&](const char* data, std::size_t n) { out.append(data, static_cast<qsizetype>(n)); });
  if (!c.mode.isEmpty()) surface.feed(c.mode);
  QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
  for (const TerminalKeystroke& k : TerminalKeyEncoder::encode(event)) surface.sendKeystroke(k);
  return out;
}

QString printable(const QByteArray& bytes) {
  QString out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    out += c < 0x20 || c >= 0x7f ? QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0')) : QString(QChar(c));
  }
  return out;
}

QString ch(char16_t c) { return QString(QChar(c)); }

const std::vector<KeyCase>& keyCases() {
  static const std::vector<KeyCase> cases = {
      // Cursor keys: CSI A-D, modifiers as CSI 1;m with m = 1 + shift(1) + alt(2) + ctrl(4).
      {"Up", Qt::Key_Up, kNone, {}, "\x1b[A"},
      {"Down", Qt::Key_Down, kNone, {}, "\x1b[B"},
      {"Right", Qt::Key_Right, kNone, {}, "\x1b[C"},
      {"Left", Qt::Key_Left, kNone, {}, "\x1b[D"},
      {"Shift+Up", Qt::Key_Up, kShift, {}, "\x1b[1;2A"},
      {"Alt+Up", Qt::Key_Up, kAlt, {}, "\x1b[1;3A"},
      {"Alt+Shift+Up", Qt::Key_Up, kAlt | kShift, {}, "\x1b[1;4A"},
      {"Ctrl+Up", Qt::Key_Up, kCtrl, {}, "\x1b[1;5A"},
      {"Ctrl+Shift+Up", Qt::Key_Up, kCtrl | kShift, {}, "\x1b[1;6A"},
      {"Ctrl+Alt+Up", Qt::Key_Up, kCtrl | kAlt, {}, "\x1b[1;7A"},
      {"Ctrl+Alt+Shift+Left", Qt::Key_Left, kCtrl | kAlt | kShift, {}, "\x1b[1;8D"},
      {"Ctrl+Right", Qt::Key_Right, kCtrl, {}, "\x1b[1;5C"},
      // Editing keys.
      {"Home", Qt::Key_Home, kNone, {}, "\x1b[H"},
      {"End", Qt::Key_End, kNone, {}, "\x1b[F"},
      {"Ctrl+Home", Qt::Key_Home, kCtrl, {}, "\x1b[1;5H"},
      {"Shift+End", Qt::Key_End, kShift, {}, "\x1b[1;2F"},
      {"Insert", Qt::Key_Insert, kNone, {}, "\x1b[2~"},
      {"Delete", Qt::Key_Delete, kNone, {}, "\x1b[3~"},
      {"Shift+Delete", Qt::Key_Delete, kShift, {}, "\x1b[3;2~"},
      {"PageUp", Qt::Key_PageUp, kNone, {}, "\x1b[5~"},
      {"PageDown", Qt::Key_PageDown, kNone, {}, "\x1b[6~"},
      {"Ctrl+PageUp", Qt::Key_PageUp, kCtrl, {}, "\x1b[5;5~"},
      // Function keys: SS3 P-S for F1-F4, CSI n~ above.
      {"F1", Qt::Key_F1, kNone, {}, "\x1bOP"},
      {"F2", Qt::Key_F2, kNone, {}, "\x1bOQ"},
      {"F3", Qt::Key_F3, kNone, {}, "\x1bOR"},
      {"F4", Qt::Key_F4, kNone, {}, "\x1bOS"},
      {"Shift+F1", Qt::Key_F1, kShift, {}, "\x1b[1;2P"},
      {"Ctrl+F4", Qt::Key_F4, kCtrl, {}, "\x1b[1;5S"},
      {"F5", Qt::Key_F5, kNone, {}, "\x1b[15~"},
      {"F6", Qt::Key_F6, kNone, {}, "\x1b[17~"},
      {"F7", Qt::Key_F7, kNone, {}, "\x1b[18~"},
      {"F8", Qt::Key_F8, kNone, {}, "\x1b[19~"},
      {"F9", Qt::Key_F9, kNone, {}, "\x1b[20~"},
      {"F10", Qt::Key_F10, kNone, {}, "\x1b[21~"},
      {"F11", Qt::Key_F11, kNone, {}, "\x1b[23~"},
      {"F12", Qt::Key_F12, kNone, {}, "\x1b[24~"},
      {"Ctrl+F5", Qt::Key_F5, kCtrl, {}, "\x1b[15;5~"},
      {"Alt+F12", Qt::Key_F12, kAlt, {}, "\x1b[24;3~"},
      // Return, Tab, Backspace and Escape ignore Shift and Ctrl (Ctrl+Backspace is BS).
      {"Return", Qt::Key_Return, kNone, QStringLiteral("\r"), "\r"},
      {"Shift+Return", Qt::Key_Return, kShift, QStringLiteral("\r"), "\r"},
      {"Ctrl+Return", Qt::Key_Return, kCtrl, QStringLiteral("\r"), "\r"},
      {"Alt+Return", Qt::Key_Return, kAlt, QStringLiteral("\r"), "\x1b\r"},
      {"Tab", Qt::Key_Tab, kNone, QStringLiteral("\t"), "\t"},
      {"Shift+Tab", Qt::Key_Backtab, kShift, {}, "\x1b[Z"},
      {"Ctrl+Tab", Qt::Key_Tab, kCtrl, QStringLiteral("\t"), "\t"},
      {"Alt+Tab", Qt::Key_Tab, kAlt, QStringLiteral("\t"), "\x1b\t"},
      {"Backspace", Qt::Key_Backspace, kNone, ch(0x08), "\x7f"},
      {"Shift+Backspace", Qt::Key_Backspace, kShift, ch(0x08), "\x7f"},
      {"Ctrl+Backspace", Qt::Key_Backspace, kCtrl, ch(0x08), "\x08"},
      {"Alt+Backspace", Qt::Key_Backspace, kAlt, ch(0x08), "\x1b\x7f"},
      {"Escape", Qt::Key_Escape, kNone, ch(0x1b), "\x1b"},
      {"Alt+Escape", Qt::Key_Escape, kAlt, ch(0x1b), "\x1b\x1b"},
      // Control characters, whether the window system already made the C0 byte or not.
      {"Ctrl+A", Qt::Key_A, kCtrl, ch(0x01), "\x01"},
      {"Ctrl+A (letter text)", Qt::Key_A, kCtrl, QStringLiteral("a"), "\x01"},
      {"Ctrl+C", Qt::Key_C, kCtrl, ch(0x03), "\x03"},
      {"Ctrl+D", Qt::Key_D, kCtrl, ch(0x04), "\x04"},
      {"Ctrl+Z", Qt::Key_Z, kCtrl, ch(0x1a), "\x1a"},
      {"Ctrl+J", Qt::Key_J, kCtrl, ch(0x0a), "\n"},
      {"Ctrl+M", Qt::Key_M, kCtrl, ch(0x0d), "\r"},
      {"Ctrl+I", Qt::Key_I, kCtrl, ch(0x09), "\t"},
      {"Ctrl+Shift+A", Qt::Key_A, kCtrl | kShift, ch(0x01), "\x01"},
      {"Ctrl+[", Qt::Key_BracketLeft, kCtrl, ch(0x1b), "\x1b"},
      {"Ctrl+\\", Qt::Key_Backslash, kCtrl, ch(0x1c), "\x1c"},
      {"Ctrl+]", Qt::Key_BracketRight, kCtrl, ch(0x1d), "\x1d"},
      {"Ctrl+Space", Qt::Key_Space, kCtrl, ch(0x00), QByteArray("\0", 1)},
      {"Ctrl+2", Qt::Key_2, kCtrl, QStringLiteral("2"), QByteArray("\0", 1)},
      {"Ctrl+3", Qt::Key_3, kCtrl, QStringLiteral("3"), "\x1b"},
      {"Ctrl+4", Qt::Key_4, kCtrl, QStringLiteral("4"), "\x1c"},
      {"Ctrl+5", Qt::Key_5, kCtrl, QStringLiteral("5"), "\x1d"},
      {"Ctrl+6", Qt::Key_6, kCtrl, QStringLiteral("6"), "\x1e"},
      {"Ctrl+7", Qt::Key_7, kCtrl, QStringLiteral("7"), "\x1f"},
      {"Ctrl+8", Qt::Key_8, kCtrl, QStringLiteral("8"), "\x7f"},
      {"Ctrl+/", Qt::Key_Slash, kCtrl, ch(0x1f), "\x1f"},
      {"Ctrl+_", Qt::Key_Underscore, kCtrl | kShift, ch(0x1f), "\x1f"},
      // Alt sends ESC before the character.
      {"Alt+a", Qt::Key_A, kAlt, QStringLiteral("a"), "\x1b" "a"},
      {"Alt+Shift+A", Qt::Key_A, kAlt | kShift, QStringLiteral("A"), "\x1b" "A"},
      {"Ctrl+Alt+a", Qt::Key_A, kCtrl | kAlt, ch(0x01), "\x1b\x01"},
      {"Alt+1", Qt::Key_1, kAlt, QStringLiteral("1"), "\x1b" "1"},
      // Text, in UTF-8.
      {"a", Qt::Key_A, kNone, QStringLiteral("a"), "a"},
      {"Shift+A", Qt::Key_A, kShift, QStringLiteral("A"), "A"},
      {"Space", Qt::Key_Space, kNone, QStringLiteral(" "), " "},
      {"Shift+Space", Qt::Key_Space, kShift, QStringLiteral(" "), " "},
      {"e acute", Qt::Key_Eacute, kNone, QStringLiteral("\u00e9"), "\xc3\xa9"},
      {"CJK", 0, kNone, QStringLiteral("\u4e2d"), "\xe4\xb8\xad"},
      {"emoji", 0, kNone, QString::fromUtf8("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80"},
      // The keypad in numeric mode sends its characters.
      {"KP 1", Qt::Key_1, kPad, QStringLiteral("1"), "1"},
      {"KP Enter", Qt::Key_Enter, kPad, QStringLiteral("\r"), "\r"},
      {"KP +", Qt::Key_Plus, kPad, QStringLiteral("+"), "+"},
      {"KP /", Qt::Key_Slash, kPad, QStringLiteral("/"), "/"},
      {"KP Home (Num Lock off)", Qt::Key_Home, kPad, {}, "\x1b[H"},
      // Application cursor mode (DECCKM): SS3 without modifiers, CSI with them.
      {"Up, app cursor", Qt::Key_Up, kNone, {}, "\x1bOA", "\x1b[?1h"},
      {"Left, app cursor", Qt::Key_Left, kNone, {}, "\x1bOD", "\x1b[?1h"},
      {"Home, app cursor", Qt::Key_Home, kNone, {}, "\x1bOH", "\x1b[?1h"},
      {"Ctrl+Up, app cursor", Qt::Key_Up, kCtrl, {}, "\x1b[1;5A", "\x1b[?1h"},
      // Application keypad mode (DECKPAM).
      {"KP 0, app keypad", Qt::Key_0, kPad, QStringLiteral("0"), "\x1bOp", "\x1b="},
      {"KP 5, app keypad", Qt::Key_5, kPad, QStringLiteral("5"), "\x1bOu", "\x1b="},
      {"KP 9, app keypad", Qt::Key_9, kPad, QStringLiteral("9"), "\x1bOy", "\x1b="},
      {"KP Enter, app keypad", Qt::Key_Enter, kPad, QStringLiteral("\r"), "\x1bOM", "\x1b="},
      {"KP +, app keypad", Qt::Key_Plus, kPad, QStringLiteral("+"), "\x1bOk", "\x1b="},
      {"KP -, app keypad", Qt::Key_Minus, kPad, QStringLiteral("-"), "\x1bOm", "\x1b="},
      {"KP *, app keypad", Qt::Key_Asterisk, kPad, QStringLiteral("*"), "\x1bOj", "\x1b="},
      {"KP /, app keypad", Qt::Key_Slash, kPad, QStringLiteral("/"), "\x1bOo", "\x1b="},
      {"KP ., app keypad", Qt::Key_Period, kPad, QStringLiteral("."), "\x1bOn", "\x1b="},
      // Keys that send nothing.
      {"Shift alone", Qt::Key_Shift, kShift, {}, ""},
      {"Ctrl alone", Qt::Key_Control, kCtrl, {}, ""},
  };
  return cases;
}

}  // namespace

TEST(TerminalKeyEncoder, EachKeyProducesTheBytesXtermSends) {
  for (const KeyCase& c : keyCases()) {
    const QByteArray got = bytesFor(c);
    EXPECT_EQ(got, c.expected) << c.name << ": got " << printable(got).toStdString() << ", xterm sends "
                               << printable(c.expected).toStdString();
  }
}

TEST(TerminalKeyEncoder, TextOfSeveralCharactersSendsEachOfThem) {
  const QList<TerminalKeystroke> keys = TerminalKeyEncoder::encode(0, Qt::NoModifier, QString::fromUtf8("a\xc3\xa9"));
  ASSERT_EQ(keys.size(), 2);
  EXPECT_EQ(keys[0], TerminalKeystroke::text(U'a'));
  EXPECT_EQ(keys[1], TerminalKeystroke::text(U'\u00e9'));
}
