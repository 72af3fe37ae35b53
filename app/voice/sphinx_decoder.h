// The process's one PocketSphinx decoder, loaded once on a thread of its own (it takes about a
// second and a hundred megabytes) with its log off. Both listeners share it one task at a time.
// Inside a task the decoder cuts utterances at silences and reports their joined hypotheses; a
// partial goes out only when the text changed, at most every 0.1 s.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "voice/speech_recognition_engine.h"

class QThread;
class SphinxDecoderWorker;

class SphinxDecoder : public QObject, public SpeechRecognitionEngine {
  Q_OBJECT
 public:
  struct Config {
    QString acousticModel;
    QString languageModel;
    QString dictionary;
    QString grammar;  // a JSGF file that replaces the language model, when set
    bool operator==(const Config&) const = default;
  };
  // The packaged US English model.
  static Config defaultConfig();
  // Whether the model's files are installed where the configuration names them.
  static bool installed(const Config& config);
  // The shared decoder, created on first use on the main thread.
  static SphinxDecoder& shared();

  explicit SphinxDecoder(Config config = defaultConfig(), QObject* parent = nullptr);
  ~SphinxDecoder() override;

  // Replaces the configuration; the decoder loads it again before the next task.
  void setConfig(const Config& config);
  const Config& config() const { return config_; }

  void prepare(const QLocale& locale, QObject* context, std::function<void(bool available)> done) override;
  TaskId beginTask(QObject* context, ResultHandler handler) override;
  void feed(TaskId task, const QByteArray& pcm) override;
  void endAudio(TaskId task) override;
  void cancel(TaskId task) override;
  void releaseIdle() override;
  // Whether the decoder's thread holds a loaded model now (asks it and waits for the answer).
  bool holdsModel() const;

  // Decodes a whole recording on the calling thread (benchmarks): the joined text.
  static QString decodeAll(const Config& config, const QByteArray& pcm, bool* loaded = nullptr);

 private:
  enum class LoadState { unknown, loading, loaded, failed };
  struct Waiter {
    QPointer<QObject> context;
    std::function<void(bool)> done;
  };
  void deliver(TaskId task, const QString& text, bool final, bool error);
  void loadFinished(const Config& config, bool ok);

  Config config_;
  // Main-thread state: the load of config_, who waits for it, and the running task.
  LoadState load_ = LoadState::unknown;
  QList<Waiter> waiters_;
  TaskId current_ = 0;
  QPointer<QObject> context_;
  ResultHandler handler_;
  std::unique_ptr<QThread> thread_;
  SphinxDecoderWorker* worker_ = nullptr;  // lives on thread_
  TaskId nextTask_ = 0;
};
