#include "tendrel/tendrel_context.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "tendrel/tendrel_resume.h"

namespace TendrelContext {
namespace {

constexpr double oneHourWrite = 2.0;

// x / (2 + x), x being the read multiplier (0.1) times the turns: the read share of `cost`.
double readShareOver(qint64 turns) {
  const double reads = TendrelResume::readMultiplier * double(std::max<qint64>(turns, 0));
  return reads / (oneHourWrite + reads);
}

struct SessionTally {
  qint64 earliestMs = 0;
  qint64 earliestPrefix = 0;
  qint64 turns = 0;
};

struct ProjectTally {
  QHash<QString, SessionTally> sessions;
};

}  // namespace

std::optional<qint64> floor(const Corpus& firstPrefixes, int minimumProjects) {
  qint64 count = 0;
  std::optional<qint64> smallest;
  for (const qint64 prefix : firstPrefixes) {
    if (prefix <= 0) continue;
    ++count;
    if (!smallest || prefix < *smallest) smallest = prefix;
  }
  if (count < minimumProjects) return std::nullopt;
  return smallest;
}

std::optional<double> cost(qint64 tokens, qint64 turns, const QString& model) {
  if (tokens <= 0) return std::nullopt;
  const auto rate = TendrelResume::inputRate(model);
  if (!rate) return std::nullopt;
  const double multiplier = oneHourWrite + TendrelResume::readMultiplier * double(std::max<qint64>(turns, 0));
  return TendrelResume::cost(tokens, *rate, multiplier);
}

std::optional<TendrelContextAudit> audit(qint64 initialPrefix, const Corpus& corpus, qint64 turns,
                                         const QString& model) {
  if (initialPrefix < 1) return std::nullopt;
  TendrelContextAudit result;
  result.initialPrefix = initialPrefix;
  result.turns = turns;
  result.floor = floor(corpus, auditMinimumProjects);
  if (result.floor) {
    result.excess = std::max<qint64>(0, initialPrefix - *result.floor);
    result.excessCost = cost(*result.excess, turns, model);
  }
  result.readShare = readShareOver(turns);
  for (const qint64 prefix : corpus)
    if (prefix >= 1) ++result.projectsInCorpus;
  return result;
}

Profiles profiles(const QList<UsageTurn>& from) {
  QHash<QString, ProjectTally> projects;
  // Transcripts come project by project: remember the last project to skip most look-ups.
  InternedText lastPath;
  ProjectTally* last = nullptr;
  for (const UsageTurn& turn : from) {
    if (turn.isSubagent || turn.projectPath.isEmpty() || turn.model->startsWith(QLatin1Char('<'))) continue;
    if (!last || turn.projectPath != lastPath) {
      lastPath = turn.projectPath;
      last = &projects[turn.projectPath.text()];
    }
    const qint64 at = turn.atMs;
    const qint64 prefix = turn.cacheRead + turn.cacheWrite5m + turn.cacheWrite1h;
    const auto found = last->sessions.find(turn.sessionId.text());
    if (found == last->sessions.end()) {
      last->sessions.insert(turn.sessionId.text(), {at, prefix, 1});
    } else {
      ++found->turns;
      if (at < found->earliestMs) {
        found->earliestMs = at;
        found->earliestPrefix = prefix;
      }
    }
  }

  Profiles result;
  for (auto project = projects.cbegin(); project != projects.cend(); ++project) {
    qint64 firstPrefix = std::numeric_limits<qint64>::max();
    std::vector<qint64> lengths;
    lengths.reserve(size_t(project->sessions.size()));
    for (const SessionTally& session : project->sessions) {
      if (session.earliestPrefix >= 1) firstPrefix = std::min(firstPrefix, session.earliestPrefix);
      lengths.push_back(session.turns);
    }
    if (firstPrefix == std::numeric_limits<qint64>::max()) continue;
    std::sort(lengths.begin(), lengths.end());
    const qint64 n = qint64(lengths.size());
    ProjectContextProfile profile{project.key(), firstPrefix, std::nullopt, n};
    if (n >= 3) profile.medianTurns = lengths[size_t(n / 2)];
    result.insert(project.key(), profile);
  }
  return result;
}

Corpus corpus(const Profiles& profiles) {
  Corpus firstPrefixes;
  for (auto it = profiles.cbegin(); it != profiles.cend(); ++it) firstPrefixes.insert(it.key(), it->firstPrefix);
  return firstPrefixes;
}

}  // namespace TendrelContext
