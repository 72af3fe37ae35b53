#include "actuation/global_hot_keys.h"

#include <QPointer>
#include <QTimer>

#include "platform/input/actuation_layer.h"
#include "kit/debug_log.h"

GlobalHotKeys& GlobalHotKeys::shared() {
  static GlobalHotKeys* instance = new GlobalHotKeys;
  return *instance;
}

void GlobalHotKeys::setLayer(ActuationLayer* layer) {
  if (layer_ == layer) return;
  keys_.clear();
  layer_ = layer;
  if (!layer_) return;
  QPointer<GlobalHotKeys> self(this);
  layer_->onHotKey = [self](int id) {
    QTimer::singleShot(0, self, [self, id] {
      if (self) self->pressed(id);
    });
  };
}

bool GlobalHotKeys::registerKey(int id, int keyCode, int modifiers, std::function<void()> action) {
  unregisterKey(id);
  const int status = layer_ ? layer_->grabHotKey(id, keyCode, modifiers) : -1;
  if (status != 0) {
    DebugLog::event(QStringLiteral("hot_key_refused"),
                    {{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("status"), QString::number(status)}});
    return false;
  }
  keys_[id] = std::move(action);
  return true;
}

void GlobalHotKeys::unregisterKey(int id) {
  if (!keys_.erase(id)) return;
  if (layer_) layer_->releaseHotKey(id);
}

void GlobalHotKeys::pressed(int id) {
  const auto found = keys_.find(id);
  if (found == keys_.end()) return;
  // A copy: the action may unregister its own id.
  const std::function<void()> action = found->second;
  if (action) action();
}
