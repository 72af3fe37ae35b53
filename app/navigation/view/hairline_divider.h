// A 1-point divider in the theme's hairline colour: a horizontal one between stacked parts, a
// vertical one between columns.
#pragma once

#include <Qt>

class QFrame;
class QWidget;

QFrame* makeHairlineDivider(QWidget* parent, Qt::Orientation orientation);
