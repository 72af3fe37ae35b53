// Labels that show outside text as plain text, and the one way views set a label's text colour.
#pragma once

class QColor;
class QFont;
class QLabel;
class QWidget;

namespace PlainLabel {

QLabel* create(QWidget* parent);
QLabel* create(QWidget* parent, const QFont& font);
// Sets the colour of the widget's text (window text, and button text for buttons).
void setTextColor(QWidget* widget, const QColor& color);

}  // namespace PlainLabel
