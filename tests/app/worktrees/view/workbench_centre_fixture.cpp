#include "workbench_centre_fixture.h"

#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_names.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_identity.h"

void WorkbenchCentreFixture::SetUp() {
  StoreFixture::SetUp();
  store = makeStore();
  worktrees = std::make_unique<WorktreeStore>();
  WorkspaceStore& ws = workspaces();
  ws.switchToWorkspace(ws.createWorkspace(QStringLiteral("test")).id);
  demo = git.makeRepo(QStringLiteral("demo"));
  demoProject = addProject(demo);
}

void WorkbenchCentreFixture::TearDown() {
  window.reset();
  store.reset();
  worktrees.reset();
  GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
  GitWorktrees::forgetAvailability();
  StoreFixture::TearDown();
}

WorktreeWorkbenchView* WorkbenchCentreFixture::makeView() {
  window.reset();
  window = std::make_unique<QWidget>();
  window->resize(1200, 800);
  auto* column = new QVBoxLayout(window.get());
  grid = new CockpitView(store.get(), viewStores.cockpit(), std::nullopt, false);
  CockpitView* cards = grid;
  const NavigatorCockpitParts parts{.registry = &store->registry(),
                                    .live = &store->live(),
                                    .poll = &store->poll(),
                                    .restore = &store->restore(),
                                    .layout = &store->layout(),
                                    .births = &store->births(),
                                    .drawers = &store->drawers(),
                                    .names = &store->names(),
                                    .titles = &store->cardTitles(),
                                    .context = &store->context(),
                                    .stores = &store->userStores(),
                                    .focus = &store->focus()};
  view = new WorktreeWorkbenchView(parts, &store->worktrees(), worktrees.get(),
                                   {cards, [cards](bool chrome) { cards->setShellChrome(chrome); },
                                    [cards](const std::optional<QString>& path) { cards->setWorktreePathFilter(path); }},
                                   window.get());
  column->addWidget(view);
  view->setWorktreePath(active().selectedWorktreePath);
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  view->reloadNow();
  return view;
}

WorkspaceProject WorkbenchCentreFixture::addProject(const QString& folder) {
  const std::optional<WorkspaceProject> project = workspaces().addProject(folder);
  EXPECT_TRUE(project);
  return project.value_or(WorkspaceProject{});
}

CockpitSession* WorkbenchCentreFixture::listCard(const QString& cwd, const std::optional<QUuid>& parent) {
  CockpitSession::Creation creation;
  creation.cwd = cwd;
  creation.name = QStringLiteral("card");
  creation.parentSessionId = parent;
  auto* card = new CockpitSession(creation, &store->registry());
  CockpitStoreProbe::prepend(*store, card);
  return card;
}

void WorkbenchCentreFixture::setLiveFolder(CockpitSession* card, const QString& folder) {
  QHash<QUuid, LiveSession> resolved = store->live().resolved();
  LiveSession live;
  live.pid = 4242;
  live.sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
  live.cwd = folder;
  resolved.insert(card->id(), live);
  CockpitStoreProbe::setResolved(*store, resolved);
  Q_EMIT store->live().resolvedChanged();
}

bool WorkbenchCentreFixture::settle() const {
  return QTest::qWaitFor([&] { return !view->pending(); }, int(kGitWorkWait.count()));
}

bool WorkbenchCentreFixture::pageBecomes(WorktreeWorkbenchView::Page page) const {
  return QTest::qWaitFor([&] { return view->page() == page; }, int(kGitWorkWait.count()));
}

bool WorkbenchCentreFixture::listWorktrees() {
  worktrees->refresh(workspaces().discoverySeeds(), true);
  return QTest::qWaitFor(
      [&] {
        if (worktrees->loading() || !worktrees->checkedAt() || !worktrees->measuring().isEmpty() ||
            worktrees->repos().isEmpty())
          return false;
        for (const RepoGroup& group : worktrees->repos())
          if (RepoIdentity::shared().key(group.mainRoot) != group.identity) return false;
        return true;
      },
      int(kGitWorkWait.count()));
}

void WorkbenchCentreFixture::installGitShim(const QString& slowWord, int seconds) {
  const QString shim = git.path(QStringLiteral("bin/git"));
  const QString log = git.path(QStringLiteral("git-calls.log"));
  QByteArray body = "printf '%s\\n' \"$*\" >> '" + QFile::encodeName(log) + "'\n";
  if (!slowWord.isEmpty())
    body += "case \" $* \" in *' " + slowWord.toUtf8() + " '*) sleep " + QByteArray::number(seconds) + ";; esac\n";
  body += "case \" $* \" in *' status '*) [ -e '" + QFile::encodeName(failStatus()) + "' ] && exit 128;; esac\n";
  body += "exec /usr/bin/git \"$@\"\n";
  GitFixture::writeScript(shim, body);
  GitWorktrees::setGitPath(shim);
  GitWorktrees::forgetAvailability();
}

QStringList WorkbenchCentreFixture::shimCalls() const {
  QFile file(git.path(QStringLiteral("git-calls.log")));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}
