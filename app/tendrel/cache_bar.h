// A card's prompt-cache bar: the facts of its current cache window, the model in context and
// what resuming would cost once the cache is cold.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "tendrel/cache_window.h"
#include "tendrel/tendrel_resume_cost.h"

struct CacheBar {
  std::optional<QDateTime> armedAt;
  double ttl = 300;
  bool ttlKnown = false;
  qint64 prefixTokens = 0;
  QString model;
  qint64 freshPrefixTokens = 0;
  std::optional<QString> invalidatedBy;
  QString modelAfterSwitch;
  qint64 lastInput = 0;
  qint64 lastOutput = 0;

  // The model after a switch when known; empty right after "/model" until the transcript says.
  QString contextModel() const;
  std::optional<TendrelResumeCost> resumeCost() const;
  // The same facts as a window (for the resume estimate); none before the bar is armed.
  std::optional<CacheWindow> window() const;

  bool operator==(const CacheBar&) const = default;
};
