// The frame the app's sheets share: window-modal, of a fixed width, on the theme's background, with
// one column of rows 12 pt apart inside a 16 pt margin.
#pragma once

class QDialog;
class QVBoxLayout;
class QWidget;

namespace SheetLayout {

QVBoxLayout* column(QDialog* sheet, int width);
// The theme's background and the column of rows, `spacing` apart inside the 16 pt margin, for a
// sheet that sets its own modality and size.
QVBoxLayout* rows(QDialog* sheet, int spacing = 12);
// The app's look for a window built of the toolkit's own widgets (a folder chooser, a text
// viewer): the palette's window, field, button and text colours of the appearance in use, which
// a change of appearance moves over like the app's own.
void theme(QWidget* window);

}  // namespace SheetLayout
