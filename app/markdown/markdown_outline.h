// The heading outline of a markdown text: sections by title or path, a section's text, the
// innermost section around a position, and unique section titles. Positions count
// user-perceived characters. Pure computation.
#pragma once

#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "markdown/markdown_heading.h"

namespace MarkdownOutline {

std::vector<MarkdownHeading> headings(const QString& text);
// A title ("Setup"), or a path ("Guide > Setup") matched case-insensitively entry by entry,
// falling back to the last part as a title: exact, then case-insensitive, then prefix.
std::optional<MarkdownHeading> section(const QString& text, const QString& query);
// The section's text, heading line included, without line breaks at either end.
QString body(const MarkdownHeading& heading, const QString& text);
std::optional<MarkdownHeading> heading(qsizetype position, const QString& text);
// The same over the text's headings, listed already.
std::optional<MarkdownHeading> heading(qsizetype position, const std::vector<MarkdownHeading>& headings);
// The trimmed title ("Nota" when blank), else "<title> (n)" for n = 2...99, else a random suffix.
QString uniqueTitle(const QString& title, const QSet<QString>& taken);

}  // namespace MarkdownOutline
