#include "catalog/cc_transcript_reader.h"

#include <QTimer>

#include "catalog/cc_transcript.h"
#include "catalog/finish_snapshot.h"
#include "catalog/read_cache.h"
#include "catalog/session_title.h"

namespace {

std::optional<QString> pathOf(const QString& sessionId) {
  return CCTranscript::resolvePath(std::nullopt, sessionId);
}

}  // namespace

CCTranscriptReader::CCTranscriptReader(QObject* parent) : QObject(parent) {
  thread_.setObjectName(QStringLiteral("CCTranscriptReader"));
  worker_ = new QObject;
  worker_->moveToThread(&thread_);
  thread_.start();
}

CCTranscriptReader::~CCTranscriptReader() {
  thread_.quit();
  thread_.wait();
  delete worker_;  // its thread has ended: pending polls go with it
}

void CCTranscriptReader::runOnReader(std::function<void()> job) {
  QMetaObject::invokeMethod(worker_, std::move(job), Qt::QueuedConnection);
}

template <typename T>
void CCTranscriptReader::deliver(std::function<void(T)> done, T value) {
  // Posted to this object: dropped if it is destroyed first, which also ends the reader thread.
  QMetaObject::invokeMethod(
      this, [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); },
      Qt::QueuedConnection);
}

QList<CCTranscriptReader::ProbeResult> CCTranscriptReader::probe(
    const QList<ProbeRequest>& requests) {
  QList<ProbeResult> results;
  for (const ProbeRequest& request : requests) {
    const auto path = request.knownPath ? request.knownPath : pathOf(request.sessionId);
    if (!path) continue;
    ProbeResult result;
    result.cardId = request.cardId;
    result.path = *path;
    if (request.needsBirthPrefix)
      result.birthPrefix = CCTranscript::initialPrefixTokens(*path, kBirthPrefixHead);
    if (request.working) {
      result.inFlightStart = CCTranscript::inFlightRequestStart(*path, kInFlightTail);
    } else {
      result.cacheWindow = CCTranscript::latestCacheWindow(
          *path, QDateTime::currentDateTimeUtc(), kCacheWindowTail, true);
    }
    results.append(result);
  }
  return results;
}

QList<CCTranscriptReader::RestoredBar> CCTranscriptReader::restore(const QList<Alvo>& alvos) {
  QList<RestoredBar> bars;
  for (const Alvo& alvo : alvos) {
    const auto path = pathOf(alvo.sessionId);
    if (!path) continue;
    const CacheWindow window = CCTranscript::latestCacheWindow(
        *path, QDateTime::currentDateTimeUtc(), kCacheWindowTail, true);
    if (window.prefixTokens < 1) continue;
    bars.append({alvo.cardId, window, CCTranscript::initialPrefixTokens(*path, kBirthPrefixHead)});
  }
  return bars;
}

QList<CCTranscriptReader::CardTitle> CCTranscriptReader::titles(const QList<Alvo>& alvos) {
  QList<CardTitle> titles;
  for (const Alvo& alvo : alvos) {
    const auto path = pathOf(alvo.sessionId);
    if (!path) continue;
    if (const auto title = SessionTitle::of(alvo.sessionId, *path, kTitleTail))
      titles.append({alvo.cardId, *title});
  }
  return titles;
}

QList<CCTranscriptReader::PeekResult> CCTranscriptReader::peek(const QList<PeekRequest>& requests,
                                                               int limit) {
  QList<PeekResult> peeks;
  for (const PeekRequest& request : requests) {
    const auto path = pathOf(request.sessionId);
    if (!path) continue;
    const auto stamp = ReadCache::stamp(*path);
    if (!stamp) continue;
    const QDateTime mtime = stamp->modified();
    if (request.knownMtime && *request.knownMtime == mtime) continue;
    peeks.append({request.sessionId, mtime,
                  CCTranscript::tailMessages(*path, limit, kPeekFirstWindow, kPeekUpTo)});
  }
  return peeks;
}

void CCTranscriptReader::probeBatch(const QList<ProbeRequest>& requests,
                                    std::function<void(QList<ProbeResult>)> done) {
  runOnReader([this, requests, done = std::move(done)]() mutable {
    deliver(std::move(done), probe(requests));
  });
}

void CCTranscriptReader::restoredCacheBars(const QList<Alvo>& alvos,
                                           std::function<void(QList<RestoredBar>)> done) {
  runOnReader([this, alvos, done = std::move(done)]() mutable {
    deliver(std::move(done), restore(alvos));
  });
}

void CCTranscriptReader::sessionTitles(const QList<Alvo>& alvos,
                                       std::function<void(QList<CardTitle>)> done) {
  runOnReader([this, alvos, done = std::move(done)]() mutable {
    deliver(std::move(done), titles(alvos));
  });
}

void CCTranscriptReader::peekBatch(const QList<PeekRequest>& requests, int limit,
                                   std::function<void(QList<PeekResult>)> done) {
  runOnReader([this, requests, limit, done = std::move(done)]() mutable {
    deliver(std::move(done), peek(requests, limit));
  });
}

struct CCTranscriptReader::FinishWait {
  QString path;
  qint64 tailBytes = 0;
  std::chrono::steady_clock::time_point deadline;
  std::chrono::milliseconds step{50};
  FinishSnapshot first;
  bool firstFromThisTurn = false;
  std::function<void(std::optional<QString>)> done;
};

void CCTranscriptReader::finishedText(const QString& path, qint64 tailBytes,
                                      std::chrono::milliseconds timeout,
                                      std::chrono::milliseconds grace,
                                      std::chrono::milliseconds step,
                                      std::function<void(std::optional<QString>)> done) {
  runOnReader([=, this, done = std::move(done)]() mutable {
    auto wait = std::make_shared<FinishWait>();
    wait->path = path;
    wait->tailBytes = tailBytes;
    wait->step = step;
    wait->first = CCTranscript::finishSnapshot(path, tailBytes);
    wait->firstFromThisTurn = wait->first.isFromThisTurn();
    // An answer of this turn is already written: only a short grace for a newer one.
    wait->deadline = std::chrono::steady_clock::now() + (wait->firstFromThisTurn ? grace : timeout);
    wait->done = std::move(done);
    pollFinish(wait);
  });
}

void CCTranscriptReader::pollFinish(std::shared_ptr<FinishWait> wait) {
  if (std::chrono::steady_clock::now() >= wait->deadline) {
    deliver(std::move(wait->done),
            wait->firstFromThisTurn ? wait->first.text : std::optional<QString>());
    return;
  }
  // Other batches on this reader run between the polls.
  QTimer::singleShot(wait->step, worker_, [this, wait] {
    const FinishSnapshot next = CCTranscript::finishSnapshot(wait->path, wait->tailBytes);
    if (next.text) {
      if (!wait->first.text || *next.text != *wait->first.text) {
        deliver(std::move(wait->done), next.text);
        return;
      }
      if (!wait->firstFromThisTurn && next.isFromThisTurn()) {
        deliver(std::move(wait->done), next.text);
        return;
      }
    }
    pollFinish(wait);
  });
}
