// What a feature's wiring hands back to the composition root: one call that takes apart what the
// wiring connected (signal connections broken, callbacks on objects that outlive the feature
// cleared). The root keeps every undo and runs them in the reverse order of wiring. Main thread.
#pragma once

#include <QList>
#include <QMetaObject>
#include <functional>

using WiringUndo = std::function<void()>;

namespace WiringUndos {

// Breaks `connections`, then runs `then` (when given).
WiringUndo disconnecting(QList<QMetaObject::Connection> connections, WiringUndo then = {});

}  // namespace WiringUndos
