// One version of a note's text made ready for the agents' reads: the document the searches and
// windows slice, with its character count, and its heading outline.
#pragma once

#include <QString>
#include <vector>

#include "kit/text/doc_search.h"
#include "markdown/markdown_heading.h"

struct ScratchpadText {
  explicit ScratchpadText(QString text);

  const QString& text() const { return document.text(); }

  DocSearch::Document document;
  std::vector<MarkdownHeading> headings;
};
