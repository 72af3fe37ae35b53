#include "kit/wiring_undo.h"

#include <QObject>

namespace WiringUndos {

WiringUndo disconnecting(QList<QMetaObject::Connection> connections, WiringUndo then) {
  return [connections = std::move(connections), then = std::move(then)] {
    for (const QMetaObject::Connection& connection : connections) QObject::disconnect(connection);
    if (then) then();
  };
}

}  // namespace WiringUndos
