// The one process-wide memo of values derived from transcripts, keyed by path and valid while the
// file's modification time and size are unchanged; it also remembers the transcript path each
// session id resolved to. Thread-safe; its lock is never held while a file is read.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>

#include "tendrel/cache_window.h"

class ReadCache {
 public:
  // The identity of one state of a file.
  struct Stamp {
    qint64 mtimeNs = 0;  // modification time, ns since 1970
    quint64 size = 0;
    QDateTime modified() const;
    bool operator==(const Stamp&) const = default;
  };

  struct AssistantText {
    std::optional<QDateTime> after;
    std::optional<QString> text;
  };

  // Values remembered for one path, all computed after `stamp` was taken.
  struct Entry {
    Stamp stamp;
    std::optional<CacheWindow> cacheWindowFresh;
    std::optional<CacheWindow> cacheWindowStale;
    std::optional<QDateTime> inFlightStart;
    bool inFlightCached = false;  // so that "nothing in flight" is remembered too
    std::optional<AssistantText> assistantText;
    std::optional<QString> userPrompt;
    std::optional<QString> title;
    bool titleCached = false;  // so that "no title" is remembered too
    std::optional<qint64> prefixTokens;
  };

  static ReadCache& shared();

  // Nothing when the file's attributes cannot be read.
  static std::optional<Stamp> stamp(const QString& path);

  // True when the file's current stamp equals the stamp of the stored entry for the path.
  bool isUnchanged(const QString& path);

  // The memo of the latest assistant text: one `after` is remembered per entry (an absent text
  // included); `tailBytes` is not part of the key.
  std::optional<QString> latestAssistantText(
      const QString& path, const std::optional<QDateTime>& after, qint64 tailBytes,
      const std::function<std::optional<QString>()>& compute);

  // Get-or-compute over one entry field: `recall` gives the remembered value when it counts,
  // `compute` reads the file (never under the lock), `remember` stores a computed value. Without a
  // stamp the value is computed directly and nothing is stored.
  template <typename T>
  T remembered(const QString& path, const std::function<std::optional<T>(const Entry&)>& recall,
               const std::function<T()>& compute,
               const std::function<void(Entry&, const T&)>& remember) {
    const auto current = stamp(path);
    if (!current) return compute();
    {
      std::lock_guard guard(lock_);
      if (auto value = recall(valid(path, *current))) return *value;
    }
    T value = compute();
    std::lock_guard guard(lock_);
    Entry entry = valid(path, *current);
    remember(entry, value);
    entries_.insert(path, std::move(entry));
    return value;
  }

  void rememberPath(const QString& sessionId, const QString& path);
  std::optional<QString> rememberedPath(const QString& sessionId);
  void forgetPath(const QString& sessionId);

 private:
  ReadCache() = default;
  // The stored entry when its stamp equals `stamp`, else a fresh one; stores nothing. Needs lock_.
  Entry valid(const QString& path, const Stamp& stamp) const;

  std::mutex lock_;
  QHash<QString, Entry> entries_;
  QHash<QString, QString> pathsBySession_;
};
