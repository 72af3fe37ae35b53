#include "voice/espeak_speech_output.h"

#include <espeak-ng/speak_lib.h>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Samples at or under this magnitude count as the synthesiser's own silence.
constexpr int kSilenceLevel = 8;

QMutex& espeakMutex() {
  static QMutex mutex;
  return mutex;
}

struct SynthesisSink {
  std::vector<short> samples;
  const std::function<bool()>* cancelled = nullptr;
};

int collectSamples(short* wav, int count, espeak_EVENT* events) {
  auto* sink = static_cast<SynthesisSink*>(events ? events->user_data : nullptr);
  if (!sink) return 0;
  if (wav && count > 0) sink->samples.insert(sink->samples.end(), wav, wav + count);
  return sink->cancelled && *sink->cancelled && (*sink->cancelled)() ? 1 : 0;
}

// The engine, initialised once per process; its sample rate (0 when it failed).
int espeakSampleRate() {
  static const int rate = [] {
    const int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (r > 0) espeak_SetSynthCallback(collectSamples);
    return r > 0 ? r : 0;
  }();
  return rate;
}

// The spoken part of a segment: its own silence at both ends cut.
std::pair<size_t, size_t> voicedSpan(const std::vector<short>& samples) {
  size_t begin = 0;
  size_t end = samples.size();
  while (begin < end && std::abs(samples[begin]) <= kSilenceLevel) ++begin;
  while (end > begin && std::abs(samples[end - 1]) <= kSilenceLevel) --end;
  return {begin, end};
}

}  // namespace

EspeakSpeechOutput::EspeakSpeechOutput(QObject* parent) : QObject(parent), worker_(new QObject) {
  thread_.setObjectName(QStringLiteral("speech-synthesis"));
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

EspeakSpeechOutput::~EspeakSpeechOutput() {
  ++*generation_;
  stopSink();
  thread_.quit();
  thread_.wait();
}

EspeakSpeechOutput::Pcm EspeakSpeechOutput::synthesize(const QList<Segment>& segments, const QString& voice,
                                                       const std::function<bool()>& cancelled) {
  QMutexLocker lock(&espeakMutex());
  Pcm pcm;
  pcm.sampleRate = espeakSampleRate();
  if (pcm.sampleRate == 0) return pcm;
  if (!voice.isEmpty()) espeak_SetVoiceByName(voice.toUtf8().constData());
  std::vector<short> all;
  for (const Segment& segment : segments) {
    if (cancelled && cancelled()) break;
    SynthesisSink sink;
    sink.cancelled = &cancelled;
    const QByteArray text = segment.text.toUtf8();
    espeak_Synth(text.constData(), static_cast<size_t>(text.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                 nullptr, &sink);
    const auto [begin, end] = voicedSpan(sink.samples);
    all.insert(all.end(), sink.samples.begin() + static_cast<std::ptrdiff_t>(begin),
               sink.samples.begin() + static_cast<std::ptrdiff_t>(end));
    pcm.pauseStarts.append(static_cast<qsizetype>(all.size()));
    all.resize(all.size() + static_cast<size_t>(segment.postDelay * pcm.sampleRate), 0);
  }
  pcm.samples = QByteArray(reinterpret_cast<const char*>(all.data()), static_cast<qsizetype>(all.size() * sizeof(short)));
  return pcm;
}

void EspeakSpeechOutput::speak(const QList<Segment>& segments, const QString& voice) {
  stop();
  const quint64 generation = ++*generation_;
  pending_ = true;
  QPointer<EspeakSpeechOutput> self(this);
  std::shared_ptr<std::atomic<quint64>> current = generation_;
  QMetaObject::invokeMethod(worker_, [self, current, generation, segments, voice] {
    const std::function<bool()> cancelled = [current, generation] { return current->load() != generation; };
    if (cancelled()) return;
    const Pcm pcm = synthesize(segments, voice, cancelled);
    QMetaObject::invokeMethod(qApp, [self, generation, pcm] {
      if (self) self->play(generation, pcm);
    }, Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

void EspeakSpeechOutput::play(quint64 generation, const Pcm& pcm) {
  if (generation != generation_->load()) return;  // replaced or stopped meanwhile
  pending_ = false;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (pcm.samples.isEmpty() || device.isNull()) return;
  QAudioFormat format;
  format.setSampleRate(pcm.sampleRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  sink_ = std::make_unique<QAudioSink>(device, format);
  buffer_.close();
  buffer_.setData(pcm.samples);
  buffer_.open(QIODevice::ReadOnly);
  connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
    // The whole buffer played (or the device failed): nothing is being spoken any more. An underrun
    // mid-sentence also reports Idle, with part of the buffer still to play; the sink pulls on then.
    const bool played = state == QAudio::IdleState && buffer_.atEnd();
    if (played || (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError))
      QMetaObject::invokeMethod(this, &EspeakSpeechOutput::stopSink, Qt::QueuedConnection);
  });
  sink_->start(&buffer_);
}

void EspeakSpeechOutput::stopSink() {
  if (!sink_) return;
  std::unique_ptr<QAudioSink> sink = std::move(sink_);
  sink->disconnect(this);
  sink->stop();
  buffer_.close();
}

void EspeakSpeechOutput::stop() {
  ++*generation_;  // cancels a synthesis under way and drops its result
  pending_ = false;
  stopSink();
}

std::optional<QString> EspeakSpeechOutput::voiceFor(const QString& language) {
  QMutexLocker lock(&espeakMutex());
  if (espeakSampleRate() == 0) return std::nullopt;
  const espeak_VOICE** voices = espeak_ListVoices(nullptr);
  for (const espeak_VOICE** voice = voices; voice && *voice; ++voice) {
    // "languages" is a run of entries, each a priority byte and a text, ended by a zero byte.
    for (const char* entry = (*voice)->languages; entry && *entry; entry += std::strlen(entry + 1) + 2) {
      const QString tag = QString::fromUtf8(entry + 1);
      if (tag.compare(language, Qt::CaseInsensitive) == 0) return tag;
    }
  }
  return std::nullopt;
}
