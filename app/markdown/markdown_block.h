// One block of a markdown text as the block parser reads it.
#pragma once

#include <QString>

struct MarkdownBlock {
  enum class Kind { heading, paragraph, bullet, ordered, code, rule };

  Kind kind = Kind::paragraph;
  int level = 0;   // heading: 1 to 6
  int number = 0;  // ordered: the number as written
  QString text;    // heading: the title, inline markdown kept; paragraph and items: the text;
                   // code: the raw lines joined by "\n"
  bool operator==(const MarkdownBlock&) const = default;
};
