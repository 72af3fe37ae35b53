// One prompt-cache window of a session: when the cached prefix was last written or read, how long
// it lives, its tokens and model, and whether a later command invalidated it.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct CacheWindow {
  QDateTime armedAt;
  double ttl = 300;  // seconds: 300 or 3600
  qint64 prefixTokens = 0;  // cache writes plus cache reads of the request
  qint64 readTokens = 0;
  QString model;  // empty when the transcript names none
  qint64 lastInput = 0;
  qint64 lastOutput = 0;
  std::optional<QString> invalidatedBy;  // "/model" or "/clear"
  std::optional<QString> modelAfterSwitch;  // full model id chosen by "/model"

  // No cache known: armed at `now`, zero tokens, no model.
  static CacheWindow empty(const QDateTime& now, double ttl = 300);

  bool operator==(const CacheWindow&) const = default;
};
