// Ties the voice parts to each other and to the glow: dictation's locale and microphone hand-over
// from the wake word, the glow while listening, the wake word's utterances and the runtime's
// dictated texts through the command router, the router's sends to the current agent target (told
// by toast, voice and the glow), its closed commands (the camera off, gestures on) and its
// results; the speaker and the wake word follow the voice settings. What the runtime does comes in
// as functions. Main thread only.
#pragma once

#include <QString>
#include <functional>

#include "kit/wiring_undo.h"

class CommandRouter;
class Speaker;
class SpeechRecognizer;
class VoiceSettings;
class WakeGlowController;
class WakeWordListener;

namespace VoiceWiring {

struct Parts {
  Speaker& speaker;
  SpeechRecognizer& recognizer;
  WakeWordListener& wakeWord;
  CommandRouter& router;
  WakeGlowController& glow;
  const VoiceSettings& settings;
  // A question answered during the microphone hand-over leaves no dictation open: the runtime checks.
  std::function<void()> syncSpeechLifecycle;
  // A text went to an agent: the runtime awaits its answer.
  std::function<void()> markAwaitingReply;
  std::function<QString()> stopCamera;
  std::function<QString()> startGestures;
  // The current channel session's name for the sent toast ("Claude (name)"); empty or unset: "Claude".
  std::function<QString()> sessionName;
};

// The undo leaves every callback doing nothing; answers still on their way are dropped.
WiringUndo wire(Parts parts);

}  // namespace VoiceWiring
