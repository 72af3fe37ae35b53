// The one table of heading lines that the block parser, the outline and the editor's colouring
// must all read alike. Lines are given trimmed, as the callers pass them to the heading rule.
#pragma once

#include <vector>

struct MarkdownHeadingCase {
  const char* line;
  int level;  // 0: not a heading
  const char* title;
};

inline const std::vector<MarkdownHeadingCase>& markdownHeadingCases() {
  static const std::vector<MarkdownHeadingCase> cases = {
      {"# Title", 1, "Title"},
      {"###### Six", 6, "Six"},
      {"#  Title", 1, " Title"},  // the second space stays in the title
      {"### Deep # not closing", 3, "Deep # not closing"},
      {"#Title", 0, ""},
      {"#", 0, ""},
      {"###", 0, ""},
      {"####### Seven", 0, ""},
      {"#\tTab", 0, ""},
      {"text # not", 0, ""},
  };
  return cases;
}
