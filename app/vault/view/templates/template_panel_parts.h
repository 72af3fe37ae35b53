// The pieces every template panel shares: field titles, help lines and notes, monospaced text
// fields, and the warning row with its optional repair button. Outside text is always plain.
#pragma once

#include <QString>

class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace TemplatePanelParts {

QLabel* text(const QString& text, int pointSize, const QColor& color, QWidget* parent);
QLabel* title(const QString& text, QWidget* parent);
QLabel* help(const QString& text, QWidget* parent);
QLineEdit* field(const QString& placeholder, QWidget* parent);
// The warning symbol and `label` in the deny colour, then the repair button when `repair` is set.
QWidget* warningRow(const QString& label, QPushButton* repair, QWidget* parent);
void setColor(QLabel* label, const QColor& color);

}  // namespace TemplatePanelParts
