// The pieces the vault sheets and the window share: their padded column, title, notes, masked
// fields, the failure line, the warning box and the Cancel/confirm row. Outside text is always
// plain.
#pragma once

#include <QString>

class QBoxLayout;
class QColor;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace VaultSheetParts {

// A plain-text, word-wrapped label of the given size and colour.
QLabel* label(const QString& text, int pointSize, const QColor& color, QWidget* parent);
QBoxLayout* column(QDialog* sheet);
QLabel* title(const QString& text, QWidget* parent);
QLabel* note(const QString& text, QWidget* parent);
// The symbol "lock.doc" and the file's name, on one line.
QWidget* fileRow(const QString& fileName, QWidget* parent);
QLineEdit* secureField(const QString& placeholder, QWidget* parent);
// Hidden until a failure is shown, in the deny colour.
QLabel* errorLabel(QWidget* parent);
// A box filled with the deny colour, faintly, for a warning the window keeps up (the locked
// store, names held back from cards); its row of `margin` holds what the caller adds.
QWidget* warningBox(QWidget* parent, int margin, QHBoxLayout** row);
// A flexible space, then Cancel and the confirming button.
QBoxLayout* buttonRow(QPushButton* cancel, QPushButton* confirm);

}  // namespace VaultSheetParts
