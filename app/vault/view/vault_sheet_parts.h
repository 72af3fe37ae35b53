// The pieces the vault sheets share: their padded column, title, notes, masked fields, the
// failure line and the Cancel/confirm row. Outside text is always plain.
#pragma once

#include <QString>

class QBoxLayout;
class QColor;
class QDialog;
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
// A flexible space, then Cancel and the confirming button.
QBoxLayout* buttonRow(QPushButton* cancel, QPushButton* confirm);

}  // namespace VaultSheetParts
