#include "notes/scratchpad_text.h"

#include <utility>

#include "markdown/markdown_outline.h"

ScratchpadText::ScratchpadText(QString text)
    : document(std::move(text)), headings(MarkdownOutline::headings(document.text())) {}
