// Where a window's controls sit on the screen, told to the debug log once the window is laid out,
// so that a desktop test can click them as a person would. Main thread.
#pragma once

#include <QList>
#include <QString>
#include <utility>

class QWidget;

namespace ControlLog {

// "x,y": the widget's centre on the screen.
QString centre(const QWidget* widget);
// On the next turn of the event loop, once `window` is laid out, logs `event` with its size, the
// centre of each control still alive and the `extra` fields, unless the window is gone by then.
void whenLaidOut(QWidget* window, const QString& event, const QList<std::pair<QString, QWidget*>>& controls,
                 const QList<std::pair<QString, QString>>& extra = {});

}  // namespace ControlLog
