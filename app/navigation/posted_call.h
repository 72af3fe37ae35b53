// A call handed to the event loop at a chosen priority among the events posted to it. The
// workbench's columns order their reloads by it: the centre's reload goes ahead of the work other
// listeners queued for the same change, and the navigator's goes after the window's pending
// paint, so that the page a click chose is laid out and painted first.
//
// Main thread (the context's thread). The call runs once, unless the context is destroyed before
// the loop reaches it: then it is dropped.
#pragma once

#include <QObject>
#include <functional>

namespace PostedCall {

void post(QObject* context, std::function<void()> call, Qt::EventPriority priority);

}  // namespace PostedCall
