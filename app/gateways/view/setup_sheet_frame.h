// What the gateway vaults' setup sheets share: their window-coloured frame with its padded column
// headed by the title and the introduction, and their wrapped plain-text labels. Main thread only.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QDialog;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace SetupSheetFrame {

// A wrapped label that shows `text` as plain text, in the system face at `size` points.
QLabel* label(QWidget* parent, const QString& text, double size, const QColor& color,
              QFont::Weight weight = QFont::Normal);
// Fills `sheet` with the window colour and gives it a column (16 points of padding, 12 between
// rows) that starts with the sheet's title and `intro`; the caller adds the rest.
QVBoxLayout* column(QDialog* sheet, const QString& intro);

}  // namespace SetupSheetFrame
