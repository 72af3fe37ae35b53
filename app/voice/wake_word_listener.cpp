#include "voice/wake_word_listener.h"

#include <QPointer>
#include <algorithm>

#include "kit/debug_log.h"
#include "kit/text/graphemes.h"
#include "voice/qt_audio_input.h"
#include "voice/sphinx_decoder.h"

namespace {

constexpr int kFirstBackoffMs = 1000;
constexpr int kLastBackoffMs = 30000;
constexpr qint64 kEarlyFailureMs = 1000;

}  // namespace

WakeWordListener::WakeWordListener(QObject* parent) : WakeWordListener(nullptr, nullptr, nullptr, parent) {}

WakeWordListener::WakeWordListener(SpeechRecognitionEngine* engine, std::unique_ptr<AudioInput> input,
                                   std::shared_ptr<SpeechPermissionProbe> probe, QObject* parent)
    : QObject(parent),
      engine_(engine),
      input_(std::move(input)),
      probe_(probe ? std::move(probe) : SpeechPermissionProbe::desktop()) {
  silenceTimer_.setSingleShot(true);
  connect(&silenceTimer_, &QTimer::timeout, this, &WakeWordListener::onSilence);
  retryTimer_.setSingleShot(true);
  connect(&retryTimer_, &QTimer::timeout, this, &WakeWordListener::retry);
}

WakeWordListener::~WakeWordListener() {
  onWakeStateChange = nullptr;
  stopEngine();
}

SpeechRecognitionEngine& WakeWordListener::engine() { return engine_ ? *engine_ : SphinxDecoder::shared(); }

AudioInput& WakeWordListener::input() {
  if (!input_) input_ = std::make_unique<QtAudioInput>();
  return *input_;
}

void WakeWordListener::setState(State state) {
  if (state == state_) return;
  state_ = state;
  Q_EMIT stateChanged(state);
}

void WakeWordListener::setLastError(const QString& text) {
  if (text == lastError_) return;
  lastError_ = text;
  Q_EMIT textsChanged();
}

void WakeWordListener::setLastAction(const QString& text) {
  if (text == lastAction_) return;
  lastAction_ = text;
  Q_EMIT textsChanged();
}

void WakeWordListener::setActive(bool on) {
  if (active_ == on) return;
  active_ = on;
  Q_EMIT activeChanged(on);
  if (on) {
    QTimer::singleShot(0, this, &WakeWordListener::startEngine);
    return;
  }
  stopEngine();
  setState(State::off);
  engine().releaseIdle();  // about a hundred megabytes that listening no longer needs
}

void WakeWordListener::reloadLocale() {
  if (!active_) return;
  stopEngine();
  QTimer::singleShot(0, this, &WakeWordListener::startEngine);
}

void WakeWordListener::startEngine() {
  if (!active_ || tapInstalled_) return;
  QPointer<WakeWordListener> self(this);
  authorize([self](bool ok) {
    // A switch-off (or a second start) while the answers were awaited makes this start stale.
    if (!self || !ok || !self->active_ || self->tapInstalled_) return;
    self->engine().prepare(self->localeProvider(), self, [self](bool available) {
      if (self && self->active_ && !self->tapInstalled_) self->openAudio(available);
    });
  });
}

void WakeWordListener::authorize(std::function<void(bool)> done) {
  using Status = SpeechPermissionProbe::Status;
  const Status mic = probe_->microphone();
  const Status speech = probe_->speech();
  if (mic == Status::authorized && speech == Status::authorized) return done(true);
  if (SpeechPermissionProbe::isDeniedOrRestricted(mic)) {
    setState(State::micDenied);
    return done(false);
  }
  if (SpeechPermissionProbe::isDeniedOrRestricted(speech)) {
    setState(State::speechDenied);
    return done(false);
  }
  std::shared_ptr<SpeechPermissionProbe> probe = probe_;
  QPointer<WakeWordListener> self(this);
  probe->askUndetermined([self, probe, done = std::move(done)](Status mic, Status speech) {
    if (!self) return;
    if (mic != Status::authorized) {
      self->setState(State::micDenied);
      done(false);
    } else if (speech != Status::authorized) {
      self->setState(State::speechDenied);
      done(false);
    } else {
      done(true);
    }
  });
}

void WakeWordListener::openAudio(bool available) {
  if (!available) {
    unavailable_ = Unavailable::noModel;
    setState(State::unavailable);
    return;
  }
  QPointer<WakeWordListener> self(this);
  const bool opened = input().start(
      [self](const QByteArray& pcm) {
        // Audio goes to whatever task runs now; between tasks it is dropped.
        if (self && self->taskGen_) self->engine().feed(self->taskGen_, pcm);
      },
      [self] {
        if (self) self->inputLost();
      });
  if (!opened) {
    stopEngine();
    unavailable_ = Unavailable::noMicrophone;
    setState(State::unavailable);
    // A device lost while listening is tried again; a first start that fails stays unavailable.
    if (retrying_) scheduleRetry();
    return;
  }
  retrying_ = false;
  tapInstalled_ = true;
  setState(State::listening);
  startTask();
}

void WakeWordListener::stopEngine() {
  silenceTimer_.stop();
  retryTimer_.stop();
  if (taskGen_) engine().cancel(taskGen_);
  taskGen_ = 0;
  if (tapInstalled_) input().stop();
  tapInstalled_ = false;
  endCapture();
  pendingCommand_.clear();
}

void WakeWordListener::startTask() {
  if (!active_ || !tapInstalled_) return;
  QPointer<WakeWordListener> self(this);
  auto generation = std::make_shared<SpeechRecognitionEngine::TaskId>(0);
  taskGen_ = engine().beginTask(this, [self, generation](const QString& text, bool final, bool error) {
    if (self) self->handleResult(*generation, text, final, error);
  });
  *generation = taskGen_;
  taskStarted_.start();
}

void WakeWordListener::handleResult(SpeechRecognitionEngine::TaskId generation, const QString& text, bool final,
                                    bool error) {
  // Results of a cancelled or replaced task are dropped whole.
  if (!active_ || generation != taskGen_) return;
  if (!text.isEmpty()) onPartial(text);
  if (final) {
    taskGen_ = 0;  // ended by the recogniser
    restartTask(error);
  }
}

void WakeWordListener::onPartial(const QString& text) {
  backoffMs_ = 0;
  if (text != lastHeard_) {
    lastHeard_ = text;
    Q_EMIT textsChanged();
  }
  silenceTimer_.start(static_cast<int>(silenceTimeout * 1000));
  const QStringList raw = rawWords(text);
  QStringList words;
  words.reserve(raw.size());
  for (const QString& word : raw) words.append(normalize(word));
  const std::optional<qsizetype> at = findWake(words);
  if (!at) return;
  if (!capturing_) {
    capturing_ = true;
    setState(State::armed);
    if (onWakeStateChange) onWakeStateChange(true);
    DebugLog::event(QStringLiteral("wake_armed"), {{QStringLiteral("heard"), text.left(80)}});
  }
  QString command = raw.mid(*at).join(QLatin1Char(' '));
  // White space, but not line breaks, is trimmed at both ends.
  qsizetype begin = 0;
  qsizetype end = command.size();
  while (begin < end && command.at(begin).isSpace() && command.at(begin) != QLatin1Char('\n')) ++begin;
  while (end > begin && command.at(end - 1).isSpace() && command.at(end - 1) != QLatin1Char('\n')) --end;
  pendingCommand_ = command.mid(begin, end - begin);
}

void WakeWordListener::onSilence() {
  const QString command = pendingCommand_.trimmed();
  if (capturing_ && Graphemes::count(command) > 1) {
    if (command != lastCommand_) {
      lastCommand_ = command;
      Q_EMIT textsChanged();
    }
    DebugLog::event(QStringLiteral("wake_utterance"), {{QStringLiteral("utter"), command}});
    if (onUtterance) onUtterance(command);
  }
  restartTask(false);
}

void WakeWordListener::endCapture() {
  if (!capturing_) return;
  capturing_ = false;
  if (onWakeStateChange) onWakeStateChange(false);
}

void WakeWordListener::restartTask(bool afterError) {
  if (taskGen_) engine().cancel(taskGen_);
  taskGen_ = 0;
  endCapture();
  pendingCommand_.clear();
  if (state_ == State::armed) setState(State::listening);
  if (!active_) return;
  if (afterError && taskStarted_.isValid() && taskStarted_.elapsed() < kEarlyFailureMs) {
    scheduleRetry();
    return;
  }
  startTask();
}

void WakeWordListener::inputLost() {
  // The microphone went away (a lost device, a stopped sound server): the task ends as after an
  // error, and the input is opened again after the back-off.
  tapInstalled_ = false;
  silenceTimer_.stop();
  if (taskGen_) engine().cancel(taskGen_);
  taskGen_ = 0;
  endCapture();
  pendingCommand_.clear();
  if (state_ == State::armed) setState(State::listening);
  if (active_) scheduleRetry();
}

void WakeWordListener::scheduleRetry() {
  backoffMs_ = backoffMs_ == 0 ? kFirstBackoffMs : std::min(backoffMs_ * 2, kLastBackoffMs);
  retryTimer_.start(backoffMs_);
}

void WakeWordListener::retry() {
  if (!active_) return;
  if (tapInstalled_) {
    startTask();
    return;
  }
  retrying_ = true;
  startEngine();
}

QStringList WakeWordListener::rawWords(const QString& text) {
  return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

namespace {

// One code point folded as NFD would, then kept only when it is a letter or a digit, lower-cased.
void appendFolded(char32_t codePoint, QString& out) {
  if (QChar::decompositionTag(codePoint) == QChar::Canonical) {
    const QString parts = QChar::decomposition(codePoint);
    for (qsizetype i = 0; i < parts.size(); ++i) {
      char32_t part = parts.at(i).unicode();
      if (parts.at(i).isHighSurrogate() && i + 1 < parts.size()) {
        part = QChar::surrogateToUcs4(parts.at(i), parts.at(i + 1));
        ++i;
      }
      appendFolded(part, out);
    }
    return;
  }
  if (QChar::isMark(codePoint)) return;
  const char32_t lower = QChar::toLower(codePoint);
  if (!QChar::isLetterOrNumber(lower)) return;
  if (QChar::requiresSurrogates(lower)) {
    out.append(QChar(QChar::highSurrogate(lower)));
    out.append(QChar(QChar::lowSurrogate(lower)));
  } else {
    out.append(QChar(static_cast<char16_t>(lower)));
  }
}

}  // namespace

QString WakeWordListener::normalize(const QString& word) {
  // Per code point, so a long transcription is normalised without a whole-text NFD pass; plain
  // ASCII takes the short way.
  QString out;
  out.reserve(word.size());
  for (qsizetype i = 0; i < word.size(); ++i) {
    const QChar unit = word.at(i);
    if (unit.unicode() < 0x80) {
      if (unit.isLetterOrNumber()) out.append(unit.toLower());
      continue;
    }
    char32_t codePoint = unit.unicode();
    if (unit.isHighSurrogate() && i + 1 < word.size() && word.at(i + 1).isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(unit, word.at(i + 1));
      ++i;
    }
    appendFolded(codePoint, out);
  }
  return out;
}

bool WakeWordListener::isClaudeTrigger(const QString& w) {
  return w.startsWith(QLatin1String("claud")) || w.startsWith(QLatin1String("cloud")) || w == QLatin1String("clod") ||
         w == QLatin1String("clode") || w == QLatin1String("clau") || w == QLatin1String("clow");
}

bool WakeWordListener::isAgentWord(const QString& w) {
  return w.startsWith(QLatin1String("cod")) || w.startsWith(QLatin1String("cud")) || isClaudeTrigger(w);
}

std::optional<qsizetype> WakeWordListener::findWake(const QStringList& words) {
  std::optional<qsizetype> found;
  for (qsizetype i = 0; i + 1 < words.size(); ++i) {
    const QString& word = words.at(i);
    const bool product = word.contains(QLatin1String("ambrel")) || word.contains(QLatin1String("ambrul")) ||
                         word.contains(QLatin1String("embrel"));
    if (product && isAgentWord(words.at(i + 1))) found = i + 1;  // the last phrase wins
  }
  return found;
}
