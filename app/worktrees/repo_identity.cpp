#include "worktrees/repo_identity.h"

#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"
#include "kit/paths.h"

namespace {

std::chrono::milliseconds steadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

RepoIdentity& RepoIdentity::shared() {
  static RepoIdentity* instance = new RepoIdentity;  // lives as long as the process
  return *instance;
}

RepoIdentity::RepoIdentity(Probe probe, Clock clock, QObject* parent)
    : QObject(parent),
      probe_(probe ? std::move(probe) : Probe(&GitWorktrees::probe)),
      clock_(clock ? std::move(clock) : Clock(&steadyNow)) {}

QString RepoIdentity::normalised(const QString& path) {
  return Paths::canonical(path.startsWith(QLatin1Char('~')) ? Paths::expandTilde(path) : path);
}

QString RepoIdentity::key(const QString& path) const {
  const QString folder = normalised(path);
  const std::optional<Known>* known = lookUp(folder);
  return known && *known ? (*known)->identity : folder;
}

bool RepoIdentity::isRepo(const QString& path) const {
  const std::optional<Known>* known = lookUp(normalised(path));
  return known && known->has_value();
}

bool RepoIdentity::isWorktree(const QString& path) const {
  const std::optional<Known>* known = lookUp(normalised(path));
  return known && *known && (*known)->linked;
}

const std::optional<RepoIdentity::Known>* RepoIdentity::lookUp(const QString& normalised) const {
  const auto found = cache_.constFind(normalised);
  if (found != cache_.constEnd()) return &found.value();
  resolve(normalised);
  return nullptr;
}

void RepoIdentity::resolve(const QString& normalised) const {
  if (emVoo_.contains(normalised)) return;
  const auto failed = ultimaFalha_.constFind(normalised);
  if (failed != ultimaFalha_.constEnd() && clock_() - failed.value() < kRetryAfterFailure) return;
  emVoo_.insert(normalised);
  auto* self = const_cast<RepoIdentity*>(this);  // the cache is written only when the probe lands
  GitWorktrees::offload(
      self, [probe = probe_, normalised] { return probe(normalised); },
      [self, normalised](RepoProbe result) { self->land(normalised, result); });
}

void RepoIdentity::land(const QString& normalised, const RepoProbe& probe) {
  emVoo_.remove(normalised);
  if (probe.unavailable()) {
    ultimaFalha_.insert(normalised, clock_());
    return;
  }
  ultimaFalha_.remove(normalised);
  std::optional<Known> known;
  if (const GitRepo* repo = probe.repo()) {
    // A checkout is linked when its top differs from the main checkout that the common folder
    // names; without a main checkout (a bare repository, a git folder kept elsewhere) it is not.
    const std::optional<QString> mainRoot = GitWorktrees::mainRootFromCommonDir(repo->identity);
    known = Known{repo->identity, mainRoot && Paths::canonical(repo->root) != Paths::canonical(*mainRoot)};
  }
  cache_.insert(normalised, known);
  Q_EMIT changed();
}
