// Real repositories, folders and a cockpit file for the workspace store tests.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "git_fixture.h"

namespace workspacetest {

// The file parsed as a JSON object (empty when it is not one).
QJsonObject fileObject(const QString& path);
// The first (only) workspace of a parsed file.
QJsonObject firstWorkspace(const QJsonObject& file);
// The upper-case, 36-character, brace-less form the store writes ids in.
bool isStoredId(const QString& text);
// Writes ~/.ambrel/cockpit.json through the cockpit's own code: one agent card per folder.
void writeCockpitCards(const QStringList& folders, const QStringList& shellFolders = {});
// Has the workspace store's first-run migration read the cockpit file's cards, as the app does.
void migrateFromCockpitCards();

// A repository "repo" with linked worktrees "repo-worktrees/one" and "…/two" beside it.
struct RepoWithWorktrees {
  explicit RepoWithWorktrees(const GitFixture& git);
  QString main;
  QString one;
  QString two;
};

}  // namespace workspacetest
