// Dictation's microphone hand-over: the wake-word listener lets go of the microphone and the sound
// server gets 0.15 s to close its stream before dictation opens its own. A timer continuation,
// never a sleep on the main thread.
#pragma once

#include <QPointer>
#include <QTimer>
#include <functional>

#include "voice/wake_word_listener.h"

namespace MicrophoneHandOver {

inline constexpr int kSettleMs = 150;

inline void acquire(WakeWordListener* listener, QObject* context, std::function<void()> done) {
  if (!listener || !listener->isActive()) return done();
  listener->setActive(false);
  QTimer::singleShot(kSettleMs, context, std::move(done));
}

}  // namespace MicrophoneHandOver
