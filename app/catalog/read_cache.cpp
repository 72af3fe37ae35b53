#include "catalog/read_cache.h"

#include <QFile>

#include <sys/stat.h>

QDateTime ReadCache::Stamp::modified() const {
  return QDateTime::fromMSecsSinceEpoch(mtimeNs / 1'000'000, Qt::UTC);
}

ReadCache& ReadCache::shared() {
  static ReadCache* instance = new ReadCache;  // lives for the whole process, never released
  return *instance;
}

std::optional<ReadCache::Stamp> ReadCache::stamp(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
  return Stamp{qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec, quint64(st.st_size)};
}

ReadCache::Entry ReadCache::valid(const QString& path, const Stamp& stamp) const {
  const auto it = entries_.constFind(path);
  if (it != entries_.constEnd() && it->stamp == stamp) return *it;
  Entry fresh;
  fresh.stamp = stamp;
  return fresh;
}

bool ReadCache::isUnchanged(const QString& path) {
  const auto current = stamp(path);
  if (!current) return false;
  std::lock_guard guard(lock_);
  const auto it = entries_.constFind(path);
  return it != entries_.constEnd() && it->stamp == *current;
}

std::optional<QString> ReadCache::latestAssistantText(
    const QString& path, const std::optional<QDateTime>& after, qint64 tailBytes,
    const std::function<std::optional<QString>()>& compute) {
  Q_UNUSED(tailBytes);
  using Text = std::optional<QString>;
  return remembered<Text>(
      path,
      [&](const Entry& e) -> std::optional<Text> {
        if (e.assistantText && e.assistantText->after == after) return e.assistantText->text;
        return std::nullopt;
      },
      compute, [&](Entry& e, const Text& text) { e.assistantText = AssistantText{after, text}; });
}

void ReadCache::rememberPath(const QString& sessionId, const QString& path) {
  std::lock_guard guard(lock_);
  pathsBySession_.insert(sessionId, path);
}

std::optional<QString> ReadCache::rememberedPath(const QString& sessionId) {
  std::lock_guard guard(lock_);
  const auto it = pathsBySession_.constFind(sessionId);
  if (it == pathsBySession_.constEnd()) return std::nullopt;
  return *it;
}

void ReadCache::forgetPath(const QString& sessionId) {
  std::lock_guard guard(lock_);
  pathsBySession_.remove(sessionId);
}
