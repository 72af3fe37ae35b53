// Repositories for the sheet tests: real ones probed from folders under the temporary HOME, and
// hand-made values for the states git makes awkward (no branches, a detached main worktree).
#pragma once

#include <QString>
#include <QStringList>

#include "git_fixture.h"
#include "worktrees/git_values.h"

// A repository with one commit on main at $HOME/<relative>, plus the given local branches.
QString makeHomeRepo(const GitFixture& git, const QString& relative, const QStringList& branches = {});
// The probe of a folder, failing the test when it is no repository.
GitRepo probedRepo(const QString& folder);
// A repository value with these local branches (none checked out) and a main worktree on `mainBranch`
// (detached when empty).
GitRepo handMadeRepo(const QString& mainRoot, const QStringList& branches, const QString& mainBranch);
