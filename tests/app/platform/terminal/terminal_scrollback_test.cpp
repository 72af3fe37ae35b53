#include "platform/terminal/terminal_scrollback.h"

namespace {

std::vector<TerminalCell> lineOf(const QString& text, int cols) {
  std::vector<TerminalCell> cells(static_cast<std::size_t>(cols));
  for (int i = 0; i < cols && i < text.size(); ++i) cells[static_cast<std::size_t>(i)].chars[0] = text.at(i).unicode();
  return cells;
}

void push(TerminalScrollback& sb, const QString& text, int cols = 8) {
  const auto cells = lineOf(text, cols);
  sb.push(cols, cells.data());
}

}  // namespace

TEST(TerminalScrollback, KeepsTheNewestLinesUpToItsCapacityWithStableNumbers) {
  TerminalScrollback sb(3);
  for (int i = 1; i <= 5; ++i) push(sb, QStringLiteral("line%1").arg(i));
  ASSERT_EQ(sb.size(), 3);
  EXPECT_EQ(sb.text(0), QStringLiteral("line3"));
  EXPECT_EQ(sb.text(2), QStringLiteral("line5"));
  EXPECT_EQ(sb.dropped(), 2);  // line3 is line number 2 for as long as it is kept
  sb.setCapacity(2);
  EXPECT_EQ(sb.text(0), QStringLiteral("line4"));
  EXPECT_EQ(sb.dropped(), 3);
  sb.setCapacity(10);
  push(sb, QStringLiteral("line6"));
  EXPECT_EQ(sb.size(), 3);
  EXPECT_EQ(sb.text(2), QStringLiteral("line6"));
}

TEST(TerminalScrollback, PopGivesBackTheNewestLinePaddedAndInterleavesWithPush) {
  TerminalScrollback sb(2);
  push(sb, QStringLiteral("a"));
  push(sb, QStringLiteral("b"));
  push(sb, QStringLiteral("c"));  // the ring has wrapped
  std::vector<TerminalCell> out(12);
  ASSERT_TRUE(sb.pop(12, out.data()));
  EXPECT_EQ(out[0].chars[0], U'c');
  for (const TerminalCell& cell : out) EXPECT_GE(cell.width, 1);
  EXPECT_EQ(out[11].chars[0], 0u);
  push(sb, QStringLiteral("d"));
  EXPECT_EQ(sb.text(0), QStringLiteral("b"));
  EXPECT_EQ(sb.text(1), QStringLiteral("d"));
  ASSERT_TRUE(sb.pop(12, out.data()));
  ASSERT_TRUE(sb.pop(12, out.data()));
  EXPECT_EQ(out[0].chars[0], U'b');
  EXPECT_FALSE(sb.pop(12, out.data()));
}

TEST(TerminalScrollback, TrailingBlanksAreDroppedUnlessTheyShow) {
  TerminalScrollback sb;
  auto cells = lineOf(QStringLiteral("ab      "), 8);
  sb.push(8, cells.data());
  EXPECT_EQ(sb.length(0), 2);
  cells[7].style.background = TerminalColor::byIndex(4);  // a coloured blank at the end is part of the line
  sb.push(8, cells.data());
  EXPECT_EQ(sb.length(1), 8);
  std::vector<TerminalCell> read(8);
  sb.cells(1, 8, read.data());
  EXPECT_EQ(read[7].style.background, TerminalColor::byIndex(4));
  EXPECT_TRUE(read[6].style.background.isDefault());
}
