#include "tendrel/cache_bar.h"

#include "tendrel/tendrel_resume.h"

QString CacheBar::contextModel() const {
  if (!modelAfterSwitch.isEmpty()) return modelAfterSwitch;
  if (invalidatedBy == QStringLiteral("/model")) return {};
  return model;
}

std::optional<TendrelResumeCost> CacheBar::resumeCost() const {
  if (!armedAt || prefixTokens < 1) return std::nullopt;
  TendrelResumeCost cost;
  cost.prefixTokens = prefixTokens;
  cost.ttl = ttl;
  cost.model = model;
  cost.coldAt = armedAt->addMSecs(qint64(ttl * 1000.0));
  cost.penalty = TendrelResume::penalty(prefixTokens, ttl, model);
  cost.freshPrefixTokens = freshPrefixTokens;
  return cost;
}

std::optional<CacheWindow> CacheBar::window() const {
  if (!armedAt) return std::nullopt;
  CacheWindow window;
  window.armedAt = *armedAt;
  window.ttl = ttl;
  window.prefixTokens = prefixTokens;
  window.model = model;
  window.lastInput = lastInput;
  window.lastOutput = lastOutput;
  window.invalidatedBy = invalidatedBy;
  if (!modelAfterSwitch.isEmpty()) window.modelAfterSwitch = modelAfterSwitch;
  return window;
}
