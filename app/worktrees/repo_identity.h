// Which repository a folder belongs to, answered at once from a cache and never by blocking: the
// identity is the repository's common git folder, the same for the main checkout and every
// linked worktree. A path not cached yet gets the fallback answer (its own normalised path, not a
// repository, not a worktree) and starts one background probe; `changed()` fires when an answer
// is stored and callers ask again. An answer, once stored, stays for the run; a failed probe is
// retried only when asked again 5 s or more after the failure. Main thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "worktrees/git_values.h"

class RepoIdentity : public QObject {
  Q_OBJECT
 public:
  // Runs on a pool thread; the real one is `GitWorktrees::probe`.
  using Probe = std::function<RepoProbe(const QString& path)>;
  // A monotonic clock; the real one is the steady clock.
  using Clock = std::function<std::chrono::milliseconds()>;

  static constexpr std::chrono::milliseconds kRetryAfterFailure{5000};

  static RepoIdentity& shared();
  // An instance of its own (tests): empty probe and clock mean the real ones.
  explicit RepoIdentity(Probe probe = {}, Clock clock = {}, QObject* parent = nullptr);

  // The repository's identity, else the normalised path.
  QString key(const QString& path) const;
  // Whether the path lies in a repository.
  bool isRepo(const QString& path) const;
  // Whether the path lies in a linked worktree (not the main checkout, nor a repository whose
  // common folder is not named ".git").
  bool isWorktree(const QString& path) const;

 Q_SIGNALS:
  void changed();

 private:
  struct Known {
    QString identity;
    bool linked = false;  // the probe's checkout is not the main one
  };
  // The cached answer; none (and a probe started) on a miss.
  const std::optional<Known>* lookUp(const QString& normalised) const;
  void resolve(const QString& normalised) const;
  void land(const QString& normalised, const RepoProbe& probe);
  static QString normalised(const QString& path);

  Probe probe_;
  Clock clock_;
  QHash<QString, std::optional<Known>> cache_;  // no identity: known to lie outside repositories
  mutable QSet<QString> emVoo_;                 // probes in flight
  mutable QHash<QString, std::chrono::milliseconds> ultimaFalha_;  // last failed probe
};
