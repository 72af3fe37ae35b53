// The frame the workbench centre's picker pages share: the window colour, a scroll area over the
// whole page and, centred in it, a column no wider than `maxWidth` with 16 points of padding.
// Main thread only.
#pragma once

class QVBoxLayout;
class QWidget;

namespace CentredPageColumn {

struct Parts {
  QWidget* column = nullptr;     // the centred column, parent of the page's own widgets
  QVBoxLayout* stack = nullptr;  // its layout, rows `spacing` apart, for the page to fill
};

// Builds the frame on `page`, which must have no layout yet.
Parts fill(QWidget* page, int maxWidth, int spacing);

}  // namespace CentredPageColumn
