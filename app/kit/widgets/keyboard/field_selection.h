// Selecting a text field's whole text so that typing replaces it and the text's start shows.
// QLineEdit::selectAll leaves the cursor at the end, which scrolls a field narrower than its text
// to the end ("epo-fork" for "repo-fork"); here the cursor goes to the start. Main thread only.
#pragma once

class QLineEdit;

namespace FieldSelection {

void selectWhole(QLineEdit& field);

}  // namespace FieldSelection
