#include "platform/terminal/terminal_selection.h"
#include "platform/terminal/terminal_surface.h"

namespace {

using Unit = TerminalSelection::Unit;

TerminalSelection::Point at(const TerminalSurface& s, int line, int column) {
  return {s.firstBufferLineNumber() + line, column};
}

}  // namespace

TEST(TerminalSelection, CharactersBetweenBoundariesAcrossLines) {
  TerminalSurface surface(4, 20);
  surface.feed("first line\r\nsecond line\r\nthird");
  TerminalSelection selection;
  selection.begin(surface, at(surface, 0, 6), Unit::character);
  EXPECT_FALSE(selection.isActive()) << "a click selects nothing";
  selection.extend(surface, at(surface, 2, 3));
  EXPECT_EQ(selection.text(surface), QStringLiteral("line\nsecond line\nthi"));
  // Dragging backwards selects the same way.
  selection.begin(surface, at(surface, 1, 6), Unit::character);
  selection.extend(surface, at(surface, 0, 0));
  EXPECT_EQ(selection.text(surface), QStringLiteral("first line\nsecond"));
}

TEST(TerminalSelection, WordsAndLines) {
  TerminalSurface surface(3, 40);
  surface.feed("cd ~/src/my-app && ls  -la\r\nnext");
  TerminalSelection selection;
  selection.begin(surface, at(surface, 0, 9), Unit::word);
  EXPECT_EQ(selection.text(surface), QStringLiteral("~/src/my-app"));
  selection.extend(surface, at(surface, 0, 19));
  EXPECT_EQ(selection.text(surface), QStringLiteral("~/src/my-app && ls"));
  selection.begin(surface, at(surface, 0, 22), Unit::word);  // between two words: the blanks
  EXPECT_EQ(selection.text(surface), QString());
  selection.begin(surface, at(surface, 0, 4), Unit::line);
  selection.extend(surface, at(surface, 1, 0));
  EXPECT_EQ(selection.text(surface), QStringLiteral("cd ~/src/my-app && ls  -la\nnext"));
}

TEST(TerminalSelection, WideCharactersAreTakenWhole) {
  TerminalSurface surface(2, 20);
  surface.feed("a\xe4\xb8\xad\xe6\x96\x87 b");
  TerminalSelection selection;
  selection.begin(surface, at(surface, 0, 2), Unit::character);  // inside the first wide character
  selection.extend(surface, at(surface, 0, 5));
  EXPECT_EQ(selection.text(surface), QString::fromUtf8("\xe4\xb8\xad\xe6\x96\x87"));
  selection.begin(surface, at(surface, 0, 3), Unit::word);
  EXPECT_EQ(selection.text(surface), QString::fromUtf8("a\xe4\xb8\xad\xe6\x96\x87"));
}

TEST(TerminalSelection, StaysOnItsTextWhileItScrollsIntoTheScrollback) {
  TerminalSurface surface(2, 20);
  surface.feed("keep me\r\nother");
  TerminalSelection selection;
  selection.begin(surface, at(surface, 0, 0), Unit::line);
  surface.feed("\r\nmore\r\nand more");
  EXPECT_EQ(surface.scrollback().size(), 2);
  EXPECT_EQ(selection.text(surface), QStringLiteral("keep me"));
}
