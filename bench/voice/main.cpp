// Voice figures:
//  - the decoder's real-time factor on the librivox recordings with the default model (target
//    at most 0.5): decoding time over the audio's length, the model load left out;
//  - the main thread's time per partial result for a 200-word transcript (target under 0.5 ms):
//    the wake-word listener's handling of each partial and the router's routing of the result;
//  - the listener's CPU on silence, fed in real time for N seconds (target under 15 % of a core).
//  - one 5,000-word partial through the phrase finder and the router (target under 5 ms).
// Usage: bench_voice <librivox folder> [seconds]
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "voice/audio_input.h"
#include "voice/command_router.h"
#include "voice/sphinx_decoder.h"
#include "voice/wake_word_listener.h"

namespace {

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// 16 kHz mono samples of a WAV file (its 44-byte header skipped).
QByteArray wavSamples(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().mid(44);
}

void realTimeFactor(const QString& folder) {
  const SphinxDecoder::Config config = SphinxDecoder::defaultConfig();
  QElapsedTimer timer;
  timer.start();
  bool loaded = false;
  SphinxDecoder::decodeAll(config, QByteArray(), &loaded);
  const double loadSeconds = timer.elapsed() / 1000.0;
  if (!loaded) {
    std::printf("decoder: the model did not load\n");
    return;
  }
  double audioSeconds = 0;
  double decodeSeconds = 0;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name)) {
    const QByteArray pcm = wavSamples(QDir(folder).filePath(name));
    timer.restart();
    const QString text = SphinxDecoder::decodeAll(config, pcm);
    decodeSeconds += timer.elapsed() / 1000.0 - loadSeconds;
    audioSeconds += pcm.size() / 32000.0;
    std::printf("  %s: %.1f s of audio: %s\n", qPrintable(name), pcm.size() / 32000.0, qPrintable(text.left(60)));
  }
  std::printf("decoder real-time factor: %.3f (target <= 0.5; model load %.2f s)\n",
              audioSeconds > 0 ? decodeSeconds / audioSeconds : 0.0, loadSeconds);
}

void mainThreadPerPartial() {
  // A transcript that grows word by word to 200 words, with the wake phrase early on.
  QStringList words{QStringLiteral("Ambrel,"), QStringLiteral("Claude,")};
  while (words.size() < 200) words.append(QStringLiteral("wörd%1").arg(words.size()));
  WakeWordListener listener(nullptr);
  CommandRouter router;
  int sent = 0;
  router.sendToChannel = [&sent](const QString&) { ++sent; };
  listener.onUtterance = [&router](const QString& text) { router.route(text, QStringLiteral("voz")); };
  constexpr int kRounds = 20;
  QElapsedTimer timer;
  timer.start();
  int partials = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (qsizetype n = 1; n <= words.size(); ++n) {
      listener.onPartial(words.mid(0, n).join(QLatin1Char(' ')));
      ++partials;
    }
    router.route(words.mid(1).join(QLatin1Char(' ')), QStringLiteral("voz"));
  }
  const double perPartialMs = timer.nsecsElapsed() / 1e6 / partials;
  std::printf("main thread per partial (up to 200 words): %.4f ms (target < 0.5 ms; %d sent)\n", perPartialMs, sent);
}

// One 5,000-word partial through the wake phrase finder and the router.
void longPartial() {
  QStringList words;
  for (int i = 0; i < 5000; ++i) words.append(i % 7 == 0 ? QStringLiteral("Ambrel,") : QStringLiteral("Cláudio"));
  const QString text = words.join(QLatin1Char(' '));
  CommandRouter router;
  int sent = 0;
  router.sendToChannel = [&sent](const QString&) { ++sent; };
  QElapsedTimer timer;
  timer.start();
  QStringList normalized;
  for (const QString& word : WakeWordListener::rawWords(text)) normalized.append(WakeWordListener::normalize(word));
  const std::optional<qsizetype> at = WakeWordListener::findWake(normalized);
  router.route(text.mid(text.indexOf(QStringLiteral("Cláudio"))), QStringLiteral("voz"));
  std::printf("5,000-word partial through findWake and route: %.2f ms (target < 5 ms; match %lld, %d sent)\n",
              timer.nsecsElapsed() / 1e6, static_cast<long long>(at.value_or(-1)), sent);
}

// Silence at the microphone's pace: 0.1 s of zeros every 0.1 s.
class SilentInput : public AudioInput {
 public:
  bool start(std::function<void(const QByteArray&)> onAudio, std::function<void()>) override {
    onAudio_ = std::move(onAudio);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (onAudio_) onAudio_(QByteArray(3200, '\0'));
    });
    timer_.start(100);
    return true;
  }
  void stop() override {
    timer_.stop();
    onAudio_ = nullptr;
  }
  bool isRunning() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void(const QByteArray&)> onAudio_;
};

void listenerOnSilence(int seconds) {
  WakeWordListener listener(&SphinxDecoder::shared(), std::make_unique<SilentInput>(), nullptr);
  listener.localeProvider = [] { return QLocale(QStringLiteral("en_US")); };
  listener.setActive(true);
  // Once listening (the model loaded), measure; the loops sleep in the event loop.
  QEventLoop loop;
  QObject::connect(&listener, &WakeWordListener::stateChanged, &loop, [&loop](WakeWordListener::State state) {
    if (state == WakeWordListener::State::listening) loop.quit();
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  if (listener.state() != WakeWordListener::State::listening) loop.exec();
  const double cpuBefore = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QEventLoop measuring;
  QTimer::singleShot(seconds * 1000, &measuring, &QEventLoop::quit);
  measuring.exec();
  const double share = (cpuSeconds() - cpuBefore) / (wall.elapsed() / 1000.0);
  std::printf("listener CPU on silence over %d s: %.1f %% of one core (target < 15 %%)\n", seconds, share * 100);
  listener.setActive(false);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
  const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
  realTimeFactor(folder);
  mainThreadPerPartial();
  longPartial();
  listenerOnSilence(seconds);
  return 0;
}
