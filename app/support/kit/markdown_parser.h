// Line-level markdown recognition shared by the outline, the highlighter and the notes.
#pragma once

#include <QString>
#include <optional>

namespace MarkdownParser {

struct Heading {
  int level = 0;
  QString title;
  bool operator==(const Heading&) const = default;
};

// One to six '#' followed directly by one space; the title is everything after that space,
// unchanged. Callers pass the line already trimmed.
std::optional<Heading> heading(const QString& line);

}  // namespace MarkdownParser
