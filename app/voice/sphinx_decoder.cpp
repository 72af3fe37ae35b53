#include "voice/sphinx_decoder.h"

#include <pocketsphinx.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QCoreApplication>
#include <QTimer>

#include "voice/speech_locale.h"

namespace {

constexpr qint64 kPartialIntervalMs = 100;

}  // namespace

// Runs on the decoder's thread; every call comes queued from the main thread (or directly, for
// decodeAll). Reports go out through signals.
class SphinxDecoderWorker : public QObject {
  Q_OBJECT
 public:
  using TaskId = quint64;
  using Config = SphinxDecoder::Config;

  ~SphinxDecoderWorker() override { unload(); }

  bool ensureLoaded(const Config& config) {
    if (ps_ && loadedConfig_ == config) return true;
    unload();
    loadedConfig_ = config;
    ps_ = load(config);
    return ps_ != nullptr;
  }

  void begin(TaskId task, const Config& config) {
    dropUtterance();
    current_ = 0;
    if (!ensureLoaded(config)) {
      Q_EMIT result(task, QString(), true, true);
      return;
    }
    current_ = task;
    joined_.clear();
    lastSent_.clear();
    dirty_ = false;
    sinceSent_.start();
    startUtterance();
  }

  void process(TaskId task, const QByteArray& pcm) {
    if (task != current_ || !ps_) return;
    const auto* samples = reinterpret_cast<const int16*>(pcm.constData());
    const size_t count = static_cast<size_t>(pcm.size()) / sizeof(int16);
    if (ps_process_raw(ps_, samples, count, FALSE, FALSE) < 0) {
      fail();
      return;
    }
    const bool inSpeech = ps_get_in_speech(ps_) != 0;
    if (inSpeech) uttSpeech_ = true;
    if (!inSpeech && uttSpeech_) {
      // A pause after speech closes the decoder's utterance; the task goes on with the next one.
      closeUtterance();
      startUtterance();
      dirty_ = true;
    } else if (inSpeech) {
      dirty_ = true;
    }
    if (dirty_ && sinceSent_.elapsed() >= kPartialIntervalMs) sendPartial();
  }

  void finish(TaskId task) {
    if (task != current_ || !ps_) return;
    closeUtterance();
    current_ = 0;
    Q_EMIT result(task, joined_, true, false);
  }

  void cancel(TaskId task) {
    if (task != current_) return;
    dropUtterance();
    current_ = 0;
  }

  void release() { unload(); }
  bool holdsModel() const { return ps_ != nullptr; }

  // The whole text of a recording, decoded with the same utterance cutting as a task.
  QString decodeAll(const Config& config, const QByteArray& pcm, bool* loaded) {
    const bool ok = ensureLoaded(config);
    if (loaded) *loaded = ok;
    if (!ok) return {};
    QString text;
    connect(this, &SphinxDecoderWorker::result, this, [&text](quint64, const QString& t, bool final, bool) {
      if (final) text = t;
    });
    begin(1, config);
    constexpr qsizetype kChunk = 4096;
    for (qsizetype at = 0; at < pcm.size(); at += kChunk) process(1, pcm.mid(at, kChunk));
    finish(1);
    disconnect(this, &SphinxDecoderWorker::result, this, nullptr);
    return text;
  }

 Q_SIGNALS:
  void result(quint64 task, const QString& text, bool final, bool error);

 private:
  static ps_decoder_t* load(const Config& config) {
    const QFileInfo model(config.acousticModel);
    if (!model.isDir() || !model.isReadable()) return nullptr;
    for (const QString& path : {config.languageModel, config.dictionary})
      if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) return nullptr;
    if (!config.grammar.isEmpty() && (!QFileInfo(config.grammar).isFile() || !QFileInfo(config.grammar).isReadable()))
      return nullptr;
    const QByteArray hmm = config.acousticModel.toLocal8Bit();
    const QByteArray lm = config.languageModel.toLocal8Bit();
    const QByteArray dict = config.dictionary.toLocal8Bit();
    cmd_ln_t* args = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                 dict.constData(), "-logfn", "/dev/null", nullptr);
    if (!args) return nullptr;
    ps_decoder_t* ps = ps_init(args);
    cmd_ln_free_r(args);
    if (!ps) return nullptr;
    // The product word and its two spoken variants are not in the dictionary.
    const bool words = ps_add_word(ps, "ambrel", "AE M B R AH L", FALSE) >= 0 &&
                       ps_add_word(ps, "ambrul", "AE M B R AH L", FALSE) >= 0 &&
                       ps_add_word(ps, "embrel", "EH M B R AH L", TRUE) >= 0;
    bool grammarOk = true;
    if (!config.grammar.isEmpty()) {
      const QByteArray grammar = config.grammar.toLocal8Bit();
      grammarOk = ps_set_jsgf_file(ps, "voice-grammar", grammar.constData()) == 0 &&
                  ps_set_search(ps, "voice-grammar") == 0;
    }
    if (!words || !grammarOk) {
      ps_free(ps);
      return nullptr;
    }
    return ps;
  }

  void unload() {
    dropUtterance();
    current_ = 0;
    if (ps_) ps_free(ps_);
    ps_ = nullptr;
  }

  void startUtterance() {
    uttSpeech_ = false;
    uttOpen_ = ps_start_utt(ps_) >= 0;
  }

  void closeUtterance() {
    if (!uttOpen_) return;
    ps_end_utt(ps_);
    uttOpen_ = false;
    if (!uttSpeech_) return;
    const QString hyp = hypothesis();
    if (!hyp.isEmpty()) joined_ = joined_.isEmpty() ? hyp : joined_ + QLatin1Char(' ') + hyp;
  }

  void dropUtterance() {
    if (uttOpen_ && ps_) ps_end_utt(ps_);
    uttOpen_ = false;
  }

  QString hypothesis() const {
    int32 score = 0;
    const char* hyp = ps_get_hyp(ps_, &score);
    return hyp ? QString::fromUtf8(hyp).simplified() : QString();
  }

  void sendPartial() {
    dirty_ = false;
    QString text = joined_;
    if (uttOpen_ && uttSpeech_) {
      const QString hyp = hypothesis();
      if (!hyp.isEmpty()) text = text.isEmpty() ? hyp : text + QLatin1Char(' ') + hyp;
    }
    if (text == lastSent_) return;
    lastSent_ = text;
    sinceSent_.restart();
    Q_EMIT result(current_, text, false, false);
  }

  void fail() {
    const TaskId task = current_;
    dropUtterance();
    current_ = 0;
    Q_EMIT result(task, joined_, true, true);
  }

  ps_decoder_t* ps_ = nullptr;
  Config loadedConfig_;
  TaskId current_ = 0;
  bool uttOpen_ = false;
  bool uttSpeech_ = false;
  bool dirty_ = false;
  QString joined_;
  QString lastSent_;
  QElapsedTimer sinceSent_;
};

SphinxDecoder::Config SphinxDecoder::defaultConfig() {
  const QString base = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
  return {base + QStringLiteral("en-us"), base + QStringLiteral("en-us.lm.bin"),
          base + QStringLiteral("cmudict-en-us.dict"), QString()};
}

bool SphinxDecoder::installed(const Config& config) {
  for (const QString& path : {config.acousticModel, config.languageModel, config.dictionary})
    if (!QFileInfo::exists(path)) return false;
  return true;
}

SphinxDecoder& SphinxDecoder::shared() {
  // Never released, like the other process-wide services; its thread ends when the app quits.
  static SphinxDecoder* decoder = [] {
    auto* made = new SphinxDecoder();
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, made, [made] {
        made->thread_->quit();
        made->thread_->wait();
      });
    return made;
  }();
  return *decoder;
}

SphinxDecoder::SphinxDecoder(Config config, QObject* parent)
    : QObject(parent), config_(std::move(config)), thread_(std::make_unique<QThread>()), worker_(new SphinxDecoderWorker) {
  thread_->setObjectName(QStringLiteral("speech-decoder"));
  worker_->moveToThread(thread_.get());
  connect(thread_.get(), &QThread::finished, worker_, &QObject::deleteLater);
  connect(worker_, &SphinxDecoderWorker::result, this, &SphinxDecoder::deliver, Qt::QueuedConnection);
  thread_->start();
}

SphinxDecoder::~SphinxDecoder() {
  thread_->quit();
  thread_->wait();
}

void SphinxDecoder::deliver(TaskId task, const QString& text, bool final, bool error) {
  // Results of a replaced or cancelled task change nothing.
  if (task != current_ || !context_ || !handler_) return;
  ResultHandler handler = handler_;
  if (final) {
    current_ = 0;
    handler_ = nullptr;
  }
  handler(text, final, error);
}

void SphinxDecoder::loadFinished(const Config& config, bool ok) {
  // A configuration replaced meanwhile is loaded again by the next prepare.
  load_ = config_ == config ? (ok ? LoadState::loaded : LoadState::failed) : LoadState::unknown;
  const QList<Waiter> waiters = std::exchange(waiters_, {});
  const bool available = load_ == LoadState::loaded;
  for (const Waiter& waiter : waiters)
    if (waiter.context) waiter.done(available);
}

void SphinxDecoder::setConfig(const Config& config) {
  if (config == config_) return;
  config_ = config;
  if (load_ != LoadState::loading) load_ = LoadState::unknown;
}

void SphinxDecoder::prepare(const QLocale& locale, QObject* context, std::function<void(bool)> done) {
  if (!SpeechLocale::recognizable(locale) || load_ == LoadState::loaded || load_ == LoadState::failed) {
    const bool available = SpeechLocale::recognizable(locale) && load_ == LoadState::loaded;
    QTimer::singleShot(0, context, [done = std::move(done), available] { done(available); });
    return;
  }
  waiters_.append({context, std::move(done)});
  if (load_ == LoadState::loading) return;
  load_ = LoadState::loading;
  const Config config = config_;
  QPointer<SphinxDecoder> self(this);
  SphinxDecoderWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker, config, self] {
    const bool ok = worker->ensureLoaded(config);
    QMetaObject::invokeMethod(qApp, [self, config, ok] {
      if (self) self->loadFinished(config, ok);
    }, Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

SpeechRecognitionEngine::TaskId SphinxDecoder::beginTask(QObject* context, ResultHandler handler) {
  const TaskId task = ++nextTask_;
  current_ = task;
  context_ = context;
  handler_ = std::move(handler);
  SphinxDecoderWorker* worker = worker_;
  const Config config = config_;
  QMetaObject::invokeMethod(worker, [worker, task, config] { worker->begin(task, config); }, Qt::QueuedConnection);
  return task;
}

void SphinxDecoder::feed(TaskId task, const QByteArray& pcm) {
  SphinxDecoderWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker, task, pcm] { worker->process(task, pcm); }, Qt::QueuedConnection);
}

void SphinxDecoder::endAudio(TaskId task) {
  SphinxDecoderWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker, task] { worker->finish(task); }, Qt::QueuedConnection);
}

void SphinxDecoder::cancel(TaskId task) {
  if (current_ == task) {
    current_ = 0;
    handler_ = nullptr;
  }
  SphinxDecoderWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker, task] { worker->cancel(task); }, Qt::QueuedConnection);
}

void SphinxDecoder::releaseIdle() {
  if (current_ != 0 || load_ == LoadState::loading) return;
  load_ = LoadState::unknown;
  SphinxDecoderWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker] { worker->release(); }, Qt::QueuedConnection);
}

bool SphinxDecoder::holdsModel() const {
  bool held = false;
  SphinxDecoderWorker* worker = worker_;
  QMetaObject::invokeMethod(worker, [worker, &held] { held = worker->holdsModel(); }, Qt::BlockingQueuedConnection);
  return held;
}

QString SphinxDecoder::decodeAll(const Config& config, const QByteArray& pcm, bool* loaded) {
  SphinxDecoderWorker worker;
  return worker.decodeAll(config, pcm, loaded);
}

#include "sphinx_decoder.moc"
