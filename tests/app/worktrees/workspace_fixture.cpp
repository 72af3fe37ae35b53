#include "workspace_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "cockpit/cockpit_prefs.h"
#include "worktrees/workspace_store.h"
#include "support/test_env.h"

namespace workspacetest {

QJsonObject fileObject(const QString& path) { return QJsonDocument::fromJson(testenv::readFile(path)).object(); }

QJsonObject firstWorkspace(const QJsonObject& file) {
  return file.value(QStringLiteral("workspaces")).toArray().first().toObject();
}

bool isStoredId(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
  return pattern.match(text).hasMatch();
}

void writeCockpitCards(const QStringList& folders, const QStringList& shellFolders) {
  CockpitPrefs prefs;
  QList<CockpitPrefs::Slot> slots;
  const auto card = [](const QString& folder, const std::optional<QString>& program) {
    CockpitPrefs::Slot slot;
    slot.cwd = folder;
    slot.name = program.value_or(QStringLiteral("agent"));
    slot.program = program;
    return slot;
  };
  for (const QString& folder : folders) slots.append(card(folder, std::nullopt));
  for (const QString& folder : shellFolders) slots.append(card(folder, QStringLiteral("shell")));
  prefs.save(slots, prefs.layout(), prefs.density());
}

void migrateFromCockpitCards() {
  WorkspaceStore::setLegacyFolders([] { return CockpitPrefs().slotFolders(); });
}

RepoWithWorktrees::RepoWithWorktrees(const GitFixture& git)
    : main(git.makeRepo(QStringLiteral("repo"))),
      one(git.path(QStringLiteral("repo-worktrees/one"))),
      two(git.path(QStringLiteral("repo-worktrees/two"))) {
  git.git(main, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("one"), one});
  git.git(main, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("two"), two});
}

}  // namespace workspacetest
