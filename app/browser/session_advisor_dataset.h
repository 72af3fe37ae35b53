// The one JSON document the session advisor sends about one session: counts, dollar amounts and
// the labels of models, efforts, skills, agents and tools, with Portuguese keys; no conversation
// content, no title, no path. Deterministic bytes: keys ascending, indented, dollars to two
// decimals (halves away from zero), integers as JSON integers, at most 8 entries in each slice
// list. Pure; any thread.
#pragma once

#include <QString>

#include "catalog/session_summary.h"

namespace SessionAdvisorDataset {

constexpr int kSlicesShown = 8;

QString build(const SessionSummary& summary);

}  // namespace SessionAdvisorDataset
