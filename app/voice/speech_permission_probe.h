// The microphone and speech-recognition permissions as the listeners read and ask for them. This
// desktop keeps neither: its probe reports both authorised. Answers come on the main thread.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class SpeechPermissionProbe {
 public:
  enum class Status { authorized, denied, restricted, notDetermined };

  virtual ~SpeechPermissionProbe() = default;
  virtual Status microphone() const = 0;
  virtual Status speech() const = 0;
  // Asks the user for the microphone; `done` takes whether it was granted.
  virtual void requestMicrophone(std::function<void(bool granted)> done) = 0;
  // Asks the user for speech recognition; `done` takes the status answered.
  virtual void requestSpeech(std::function<void(Status status)> done) = 0;

  // The probe of this desktop.
  static std::shared_ptr<SpeechPermissionProbe> desktop();
  // "mic: <word> · fala: <word>", the one-line summary of the two statuses.
  static QString detail(Status microphone, Status speech);
  // Raises the app (the "mic-prompt" Dock holder) while it asks for each status not yet
  // determined, then hands both statuses to `done`. The probe must outlive the answers.
  void askUndetermined(std::function<void(Status microphone, Status speech)> done);
  static bool isDeniedOrRestricted(Status status) { return status == Status::denied || status == Status::restricted; }
};
