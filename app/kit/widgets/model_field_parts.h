// The pieces of the model fields in the vault setup sheets and template panels: the one-line
// title, the monospaced text field and the list button whose menu offers the known models.
// Outside text is always plain. Main thread only.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace ModelFieldParts {

// One line, `width` points wide, 11 points medium.
QLabel* title(const QString& text, int width, QWidget* parent);
// Monospaced at 11 points, with `placeholder`.
QLineEdit* field(const QString& placeholder, QWidget* parent);
// The list symbol, with a menu (set by the caller) that opens at once.
QToolButton* listButton(QWidget* parent);

}  // namespace ModelFieldParts
