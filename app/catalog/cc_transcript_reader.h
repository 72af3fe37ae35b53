// Reads agent transcripts in batches off the owner's thread: each call queues a batch on the
// reader's own thread, which reads the transcripts one after the other, and hands the answers back
// to the owner's thread in request order through a queued call. Holds no results between calls;
// ReadCache remembers them. Each store owns its own instance.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUuid>
#include <chrono>
#include <functional>
#include <optional>

#include "tendrel/cache_window.h"
#include "catalog/transcript_message.h"

class CCTranscriptReader : public QObject {
  Q_OBJECT

 public:
  struct ProbeRequest {
    QUuid cardId;
    QString sessionId;
    std::optional<QString> knownPath;  // used as is, without checking that it exists
    bool working = false;  // true: the request in flight; false: the prompt-cache window
    bool needsBirthPrefix = false;
  };

  struct ProbeResult {
    QUuid cardId;
    QString path;
    std::optional<QDateTime> inFlightStart;  // only for a working request
    qint64 birthPrefix = 0;
    std::optional<CacheWindow> cacheWindow;  // always present for a request that is not working
  };

  struct PeekRequest {
    QString sessionId;
    std::optional<QDateTime> knownMtime;  // the transcript's date at the caller's last peek
  };

  struct PeekResult {
    QString sessionId;
    QDateTime mtime;
    QList<TranscriptMessage> messages;  // oldest first
  };

  // A card and the agent session it shows.
  struct Alvo {
    QUuid cardId;
    QString sessionId;
  };

  struct RestoredBar {
    QUuid cardId;
    CacheWindow window;
    qint64 birthPrefix = 0;
  };

  struct CardTitle {
    QUuid cardId;
    QString title;
  };

  static constexpr qint64 kBirthPrefixHead = 262'144;
  static constexpr qint64 kInFlightTail = 65'536;
  static constexpr qint64 kCacheWindowTail = 131'072;
  static constexpr qint64 kTitleTail = 262'144;
  static constexpr qint64 kPeekFirstWindow = 131'072;
  static constexpr qint64 kPeekUpTo = 2'097'152;

  explicit CCTranscriptReader(QObject* parent = nullptr);
  ~CCTranscriptReader() override;

  // Each `done` runs on this object's thread; answers leave out sessions without a transcript.
  void probeBatch(const QList<ProbeRequest>& requests,
                  std::function<void(QList<ProbeResult>)> done);
  // Cache bars of restored cards: sessions whose transcript shows no cache tokens are left out.
  void restoredCacheBars(const QList<Alvo>& alvos, std::function<void(QList<RestoredBar>)> done);
  void sessionTitles(const QList<Alvo>& alvos, std::function<void(QList<CardTitle>)> done);
  // The last `limit` messages of each transcript changed since the caller's last peek.
  void peekBatch(const QList<PeekRequest>& requests, int limit,
                 std::function<void(QList<PeekResult>)> done);
  // Waits for the assistant text that ends the current turn: polls every `step`; `grace` when an
  // answer of this turn is already there, else `timeout`. Nothing when none comes in time.
  void finishedText(const QString& path, qint64 tailBytes, std::chrono::milliseconds timeout,
                    std::chrono::milliseconds grace, std::chrono::milliseconds step,
                    std::function<void(std::optional<QString>)> done);

  // The batches computed on the calling thread; the reader's thread runs these.
  static QList<ProbeResult> probe(const QList<ProbeRequest>& requests);
  static QList<RestoredBar> restore(const QList<Alvo>& alvos);
  static QList<CardTitle> titles(const QList<Alvo>& alvos);
  static QList<PeekResult> peek(const QList<PeekRequest>& requests, int limit);

 private:
  struct FinishWait;
  void runOnReader(std::function<void()> job);
  template <typename T>
  void deliver(std::function<void(T)> done, T value);
  void pollFinish(std::shared_ptr<FinishWait> wait);

  QThread thread_;
  QObject* worker_ = nullptr;  // lives on thread_
};
