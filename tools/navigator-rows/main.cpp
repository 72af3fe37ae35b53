// navigator-rows: the favourites, repositories and teams panes over the stores of the current
// HOME, a row a line, indented by depth, with its id, kind and the flags set. Cards are restored
// asleep and none is woken; the workspace file is read through a scratch copy (the restore aligns
// the navigator there), so nothing of HOME is written.
//   navigator-rows [--filters deferred,shells,exited,archived] [--bar]
// --filters turns on exactly the switches named (the others off); without it the defaults hold.
// --bar opens the filter bar in a window and prints the panes again after every toggle.
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "kit/paths.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/view/navigator_filter_bar.h"
#include "shell/app_hooks.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"
#include "vault/user_stores.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

QString kindName(NavigatorRowKind kind) {
  switch (kind) {
    case NavigatorRowKind::favoriteItem: return QStringLiteral("favoriteItem");
    case NavigatorRowKind::projectHeader: return QStringLiteral("projectHeader");
    case NavigatorRowKind::worktree: return QStringLiteral("worktree");
    case NavigatorRowKind::sessionChild: return QStringLiteral("sessionChild");
    case NavigatorRowKind::workdirChild: return QStringLiteral("workdirChild");
    case NavigatorRowKind::terminalChild: return QStringLiteral("terminalChild");
    case NavigatorRowKind::mergedSectionHeader: return QStringLiteral("mergedSectionHeader");
    case NavigatorRowKind::team: return QStringLiteral("team");
    case NavigatorRowKind::teamMember: return QStringLiteral("teamMember");
  }
  return {};
}

QString integrationText(const WorktreeIntegrationState& state) {
  using Kind = WorktreeIntegrationState::Kind;
  switch (state.kind) {
    case Kind::notIntegrated: return QStringLiteral("notIntegrated(%1)").arg(state.ahead);
    case Kind::integratedPending:
      return QStringLiteral("integratedPending(%1, %2, %3)").arg(state.ahead).arg(state.dirty).arg(state.hasSession);
    case Kind::measuring: return QStringLiteral("measuring");
    case Kind::primary: return QStringLiteral("primary");
    case Kind::orphan: return QStringLiteral("orphan");
    case Kind::integratedClean: return QStringLiteral("integratedClean");
  }
  return {};
}

QString line(const NavigatorRow& row) {
  QStringList parts{QString(int(qMax<std::int64_t>(row.depth, 0)) * 2, u' ') + row.id, kindName(row.kind), row.title};
  if (row.subtitle) parts << QStringLiteral("subtitle=") + *row.subtitle;
  const std::pair<bool, const char*> flags[] = {{row.isSelected, "selected"}, {row.isPrimary, "primary"},
                                                {row.isOrphan, "orphan"},     {row.isMerged, "merged"},
                                                {row.hasUpstream, "upstream"}, {row.isMuted, "muted"},
                                                {row.favoriteIsShell, "shell"}, {row.memberIsLive, "live"}};
  for (const auto& [set, name] : flags)
    if (set) parts << QString::fromLatin1(name);
  if (row.childCount) parts << QStringLiteral("children=%1").arg(row.childCount);
  if (row.integration) parts << QStringLiteral("integration=") + integrationText(*row.integration);
  if (row.integrationBase) parts << QStringLiteral("base=") + *row.integrationBase;
  if (row.integrationSummary) parts << QStringLiteral("summary=\"%1\"").arg(*row.integrationSummary);
  const std::pair<std::optional<std::int64_t>, const char*> counts[] = {{row.dirtyCount, "dirty"}, {row.syncAhead, "ahead"},
                                                                        {row.syncBehind, "behind"}, {row.unpushed, "unpushed"},
                                                                        {row.unpulled, "unpulled"}};
  for (const auto& [value, name] : counts)
    if (value) parts << QStringLiteral("%1=%2").arg(QString::fromLatin1(name)).arg(*value);
  return parts.join(QStringLiteral("  "));
}

void printPane(const QString& title, const QList<NavigatorRow>& rows) {
  out() << "== " << title << " (" << rows.size() << ")\n";
  for (const NavigatorRow& row : rows) out() << line(row) << '\n';
}

// The groups of ~/.ambrel/groups/index.json, read without the store's start-up repairs (which save).
QList<WorkGroup> storedGroups() {
  QFile file(WorkGroupStore::defaultRoot() + QStringLiteral("/index.json"));
  QList<WorkGroup> groups;
  if (!file.open(QIODevice::ReadOnly)) return groups;
  for (const QJsonValue& item : QJsonDocument::fromJson(file.readAll()).array())
    if (auto group = WorkGroup::fromJson(item)) groups.append(*group);
  return groups;
}

struct Scene {
  CockpitStore cards;
  WorktreeStore worktrees;
  SessionPrefs prefs;
  QList<WorkGroup> groups = storedGroups();

  void print(const NavigatorFilters& filters) {
    printPane(QStringLiteral("favourites"), NavigatorRowBuilder::favorites(prefs));
    const CockpitStore* store = &cards;
    printPane(QStringLiteral("repositories"),
              NavigatorRowBuilder::repos(cards.userStores().workspaces.active(), worktrees.repos(),
                                         NavigatorFilterLogic::sessions(cards.registry().sessions(), filters),
                                         [store](const CockpitSession& card) { return store->live().liveCwd(card); }, filters));
    QSet<QString> expanded;
    for (const WorkGroup& group : groups) expanded.insert(group.id);
    const auto members = [](const WorkGroup& group) {
      QList<NavigatorTeamMember> listed;
      for (const GroupMemberInfo& m : WorkGroupStore::members(group, QList<LiveSession>{})) listed.append({m.sessionId, m.name, m.cwd, m.isLive});
      return listed;
    };
    printPane(QStringLiteral("teams"), NavigatorRowBuilder::teams(groups, members, expanded, std::nullopt));
    out().flush();
  }
};

std::optional<NavigatorFilters> parseFilters(const QString& names) {
  NavigatorFilters filters{false, false, false, false};
  for (const QString& name : names.split(u',', Qt::SkipEmptyParts)) {
    if (name == QLatin1String("deferred")) filters.showDeferred = true;
    else if (name == QLatin1String("shells")) filters.showShells = true;
    else if (name == QLatin1String("exited")) filters.showExited = true;
    else if (name == QLatin1String("archived")) filters.showArchivedWorktrees = true;
    else return std::nullopt;
  }
  return filters;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();
  NavigatorFilters filters;
  bool withBar = false;
  const QStringList args = app.arguments().mid(1);
  for (qsizetype i = 0; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--bar")) {
      withBar = true;
    } else if (args[i] == QLatin1String("--filters") && i + 1 < args.size()) {
      const auto parsed = parseFilters(args[++i]);
      if (!parsed) {
        out() << "unknown switch in " << args[i] << " (deferred, shells, exited, archived)\n";
        return 2;
      }
      filters = *parsed;
    } else {
      out() << "usage: navigator-rows [--filters deferred,shells,exited,archived] [--bar]\n";
      return 2;
    }
  }

  // The workspace store works on a scratch copy: the restore below writes its alignments there.
  QTemporaryDir scratch;
  const QString copy = scratch.path() + QStringLiteral("/workspaces.json");
  QFile::copy(Paths::stateFile(QStringLiteral("workspaces.json")), copy);
  WorkspaceStore::setFileOverride(copy);

  Scene scene;
  scene.cards.poll().acquirePoll(CockpitPoll::PollHolder::mobileClients);
  scene.cards.poll().releasePoll(CockpitPoll::PollHolder::mobileClients);
  WorkspaceStore& workspaces = scene.cards.userStores().workspaces;
  scene.worktrees.refresh(workspaces.discoverySeeds(), true);
  for (const AppWorkspace& workspace : workspaces.workspaces())
    for (const WorkspaceProject& project : workspace.projects) RepoIdentity::shared().key(project.repoRoot);

  // Printed once the listing, the statuses and the identity look-ups have been quiet for a while.
  QTimer quiet;
  quiet.setSingleShot(true);
  quiet.setInterval(700);
  const auto settle = [&] { quiet.start(); };
  QObject::connect(&scene.worktrees, &WorktreeStore::reposChanged, settle);
  QObject::connect(&scene.worktrees, &WorktreeStore::progressChanged, settle);
  QObject::connect(&RepoIdentity::shared(), &RepoIdentity::changed, settle);
  std::unique_ptr<QWidget> window;
  QObject::connect(&quiet, &QTimer::timeout, [&] {
    if (scene.worktrees.loading() || !scene.worktrees.measuring().isEmpty()) return quiet.start();
    scene.print(filters);
    if (!withBar) return QApplication::quit();
    if (window) return;
    window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("navigator-rows"));
    auto* layout = new QVBoxLayout(window.get());
    auto* bar = new NavigatorFilterBar(window.get());
    bar->setFilters(filters);
    bar->onChange = [&, bar](const NavigatorFilters& next) {
      filters = next;
      bar->setFilters(next);
      scene.print(filters);
    };
    layout->addWidget(bar);
    layout->addStretch(1);
    window->resize(260, 120);
    window->show();
  });
  quiet.start();
  return app.exec();
}
