// Listens on the default microphone and prints what the voice types make of it:
//   voice-check --dictate [--grammar FILE]   states and the growing transcript until Ctrl-C
//   voice-check --wake [--grammar FILE]      states, partials, wake arming and utterances
// The recognition locale is en-US; a JSGF grammar replaces the language model.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "voice/speech_recognizer.h"
#include "voice/sphinx_decoder.h"
#include "voice/wake_word_listener.h"

namespace {

int interruptPipe[2] = {-1, -1};

void onInterrupt(int) {
  const char byte = 1;
  (void)!write(interruptPipe[1], &byte, 1);
}

void print(const QString& line) {
  std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
  std::fflush(stdout);
}

const char* dictationState(SpeechRecognizer::State state) {
  static const char* names[] = {"idle", "listening", "micDenied", "speechDenied", "unavailable"};
  return names[static_cast<int>(state)];
}

const char* wakeState(WakeWordListener::State state) {
  static const char* names[] = {"off", "listening", "armed", "micDenied", "speechDenied", "unavailable"};
  return names[static_cast<int>(state)];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addOption({QStringLiteral("dictate"), QStringLiteral("Dictate until Ctrl-C.")});
  parser.addOption({QStringLiteral("wake"), QStringLiteral("Listen for the wake phrase until Ctrl-C.")});
  parser.addOption({QStringLiteral("grammar"), QStringLiteral("A JSGF grammar in place of the language model."),
                    QStringLiteral("FILE")});
  parser.process(app);
  if (parser.isSet(QStringLiteral("dictate")) == parser.isSet(QStringLiteral("wake"))) {
    std::fputs("voice-check: give --dictate or --wake\n", stderr);
    return 2;
  }
  SphinxDecoder::Config config = SphinxDecoder::defaultConfig();
  config.grammar = parser.value(QStringLiteral("grammar"));
  SphinxDecoder::shared().setConfig(config);
  const QLocale english(QStringLiteral("en_US"));

  if (pipe(interruptPipe) != 0) return 1;
  std::signal(SIGINT, onInterrupt);
  QSocketNotifier interrupt(interruptPipe[0], QSocketNotifier::Read);

  SpeechRecognizer dictation;
  WakeWordListener listener;
  if (parser.isSet(QStringLiteral("dictate"))) {
    dictation.localeProvider = [english] { return english; };
    QObject::connect(&dictation, &SpeechRecognizer::stateChanged,
                     [](SpeechRecognizer::State state) { print(QStringLiteral("state ") + dictationState(state)); });
    QObject::connect(&dictation, &SpeechRecognizer::transcriptChanged,
                     [](const QString& text) { print(QStringLiteral("transcript ") + text); });
    QObject::connect(&interrupt, &QSocketNotifier::activated, [&] {
      print(QStringLiteral("final ") + dictation.transcript());
      dictation.stop();
      app.quit();
    });
    dictation.start();
  } else {
    listener.localeProvider = [english] { return english; };
    QObject::connect(&listener, &WakeWordListener::stateChanged,
                     [](WakeWordListener::State state) { print(QStringLiteral("state ") + wakeState(state)); });
    QString heard;
    QObject::connect(&listener, &WakeWordListener::textsChanged, [&] {
      if (listener.lastHeard() == heard) return;
      heard = listener.lastHeard();
      print(QStringLiteral("heard ") + heard);
    });
    listener.onWakeStateChange = [](bool on) { print(on ? QStringLiteral("armed") : QStringLiteral("capture ended")); };
    listener.onUtterance = [](const QString& text) { print(QStringLiteral("utterance ") + text); };
    QObject::connect(&interrupt, &QSocketNotifier::activated, [&] {
      listener.setActive(false);
      app.quit();
    });
    listener.setActive(true);
  }
  return app.exec();
}
