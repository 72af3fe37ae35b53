// The few lines a permission prompt shows of what an edit request changes.
#include "decisions/edit_preview.h"

#include <gtest/gtest.h>

#include <QJsonArray>

namespace {

using Kind = EditPreview::Line::Kind;

QStringList marked(const QList<EditPreview::Line>& lines) {
  QStringList out;
  for (const EditPreview::Line& line : lines)
    out << (line.kind == Kind::removed ? "-" : line.kind == Kind::added ? "+" : "…") + line.text;
  return out;
}

TEST(EditPreviewTest, EachToolShowsItsOldAndNewLinesCutToAFewWithACount) {
  struct Case {
    const char* name;
    QString tool;
    QJsonObject input;
    QStringList expected;
  };
  const QString tenLines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n";
  const Case cases[] = {
      {"one line each", "Edit", {{"old_string", "x = 1"}, {"new_string", "x = 2"}}, {"-x = 1", "+x = 2"}},
      {"a pure insertion", "Edit", {{"old_string", ""}, {"new_string", "import os\n"}}, {"+import os"}},
      {"a long old side", "Edit", {{"old_string", tenLines}, {"new_string", "y"}}, {"-1", "-2", "-3", "-4", "…6", "+y"}},
      {"tabs and a blank line kept", "Edit", {{"old_string", "\tif a:\n\n\t\tb()"}, {"new_string", "c"}},
       {"-  if a:", "-", "-    b()", "+c"}},
      {"a new file", "Write", {{"content", "#!/bin/sh\necho hi\n"}}, {"+#!/bin/sh", "+echo hi"}},
      {"several edits", "MultiEdit",
       {{"edits", QJsonArray{QJsonObject{{"old_string", "a"}, {"new_string", "b"}},
                             QJsonObject{{"old_string", "c"}, {"new_string", "d"}}}}},
       {"-a", "+b", "-c", "+d"}},
      {"a command shows none", "Bash", {{"command", "ls"}}, {}},
      {"strings of the wrong type", "Edit", {{"old_string", 3}, {"new_string", QJsonArray{}}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(marked(EditPreview::lines(c.tool, c.input)), c.expected) << c.name;
}

TEST(EditPreviewTest, AVeryLongLineIsCutWithAnEllipsis) {
  const auto lines = EditPreview::lines("Edit", {{"old_string", QString(5000, 'a')}, {"new_string", "b"}});
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].text.size(), EditPreview::kLineChars);
  EXPECT_TRUE(lines[0].text.endsWith(QChar(0x2026)));
}

}  // namespace
