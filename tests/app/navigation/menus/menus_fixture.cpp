#include "menus_fixture.h"

#include <QTest>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "vault/user_stores.h"
#include "worktrees/git_tool_runner.h"
#include "worktrees/workspace_store.h"

void MenusFixture::SetUp() {
  StoreFixture::SetUp();
  cockpit = makeStore();
  restore(*cockpit);
  WorkspaceStore& workspaces = cockpit->userStores().workspaces;
  workspaces.switchToWorkspace(workspaces.createWorkspace(QStringLiteral("menus")).id);
  sidebar = std::make_unique<QWidget>();
  sidebar->resize(300, 400);
  sidebar->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
}

void MenusFixture::TearDown() {
  sidebar.reset();
  GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
  GitWorktrees::forgetAvailability();
  cockpit->terminateAll();
  cockpit.reset();
  StoreFixture::TearDown();
}

void MenusFixture::installShim(double delaySeconds, bool broken, const QByteArray& slowFor) {
  static int made = 0;
  shimPath = git.path(QStringLiteral("shim%1/git").arg(++made));
  QByteArray body = "printf '[%s]' \"$@\" >> \"$(dirname \"$0\")/calls.log\"\necho >> \"$(dirname \"$0\")/calls.log\"\n";
  if (broken) body += "exit 127\n";
  const QByteArray sleep = "sleep " + QByteArray::number(delaySeconds);
  if (delaySeconds > 0 && slowFor.isEmpty()) body += sleep + "\n";
  if (delaySeconds > 0 && !slowFor.isEmpty()) body += "case \"$*\" in *" + slowFor + "*) " + sleep + ";; esac\n";
  body += "exec /usr/bin/git \"$@\"\n";
  GitFixture::writeScript(shimPath, body);
  GitWorktrees::forgetAvailability();
  GitWorktrees::setGitPath(shimPath);
}

QStringList MenusFixture::gitCalls() const {
  const QString log = QFileInfo(shimPath).path() + QStringLiteral("/calls.log");
  return QString::fromUtf8(testenv::readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

NavigatorMenuContext MenusFixture::context() {
  CockpitStore& store = *cockpit;
  const NavigatorCockpitParts parts{.registry = &store.registry(),
                                    .live = &store.live(),
                                    .poll = &store.poll(),
                                    .restore = &store.restore(),
                                    .layout = &store.layout(),
                                    .births = &store.births(),
                                    .drawers = &store.drawers(),
                                    .names = &store.names(),
                                    .titles = &store.cardTitles(),
                                    .context = &store.context(),
                                    .stores = &store.userStores(),
                                    .forks = &store.forks(),
                                    .handoffs = &store.handoffs(),
                                    .worktreeCards = &store.worktrees(),
                                    .lifecycle = &store.lifecycle()};
  return {parts, nullptr, sidebar.get(), [this] { ++refreshes; }};
}

CockpitSession* MenusFixture::listedCard(const QString& folder, bool shell) {
  CockpitSession::Creation made;
  made.cwd = folder;
  made.name = QFileInfo(folder).fileName();
  if (shell) made.program = CockpitSession::Program::shell();
  return addCard(*cockpit, made, false);
}

WorkspaceProject MenusFixture::addProject(const QString& root) {
  return *cockpit->userStores().workspaces.addProject(root);
}
