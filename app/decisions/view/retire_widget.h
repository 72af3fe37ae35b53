// Takes a widget out of view and deletes it on a later turn of the event loop. Rows that a change
// of state removes are retired this way, since the change may come from a tap inside the row.
#pragma once

#include <QWidget>

inline void retire(QWidget* widget) {
  widget->hide();
  widget->setParent(nullptr);
  widget->deleteLater();
}
