#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include "card/cockpit_session.h"
#include "git_fixture.h"
#include "store_fixture.h"
#include "vault/env_redactor.h"
#include "worktrees/worktree_hook_settings.h"
#include "worktrees/worktree_ledger.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"

namespace {

class StoreWorktreesTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    setEnv("SHELL", QByteArray("/bin/bash"));
    QDir().mkpath(git_.path("real"));
    ASSERT_TRUE(QFile::link(git_.path("real"), git_.path("link")));
    git_.makeRepo(QStringLiteral("real/app"));
    mainRoot_ = git_.path("link/app");
    marker_ = git_.path("marker");
  }
  void TearDown() override {
    forgetHookSettings();
    StoreFixture::TearDown();
  }
  // The scripts and approvals are settings of the whole test process.
  static void forgetHookSettings() {
    QSettings settings;
    for (const QString& key : settings.allKeys())
      if (key.startsWith(QStringLiteral("worktreeHook"))) settings.remove(key);
  }
  // The user's own setup script for the repository.
  void setLocalScript(const QString& script, bool wait) {
    WorktreeHookSettings::save({script, {}, wait}, WorktreeHookSaveScope::repository, git_.path("real/app"));
  }
  // The repository's shared script, in its ambrel.yaml.
  void setSharedScript(const QString& script) {
    GitFixture::write(git_.path("real/app/ambrel.yaml"), "setup: " + script.toUtf8() + "\n");
  }
  QString appendToMarker(const QString& tag) const {
    return QStringLiteral("echo %1=$AMBREL_WORKSPACE_NAME >> %2").arg(tag, marker_);
  }
  QString markerText() const { return QString::fromUtf8(testenv::readFile(marker_)); }
  // Creates the intent's worktree and waits for its card.
  CockpitSession* create(CockpitStore& store, const WorktreeIntent& intent) {
    const qsizetype before = store.registry().sessions().size();
    store.worktrees().createWorktree(intent, CockpitPrefs::Program::agent,
                         [this](const QString& folder, std::optional<QUuid> card) { called_.append({folder, card}); });
    if (!eventually([&] { return store.registry().sessions().size() > before; })) return nullptr;
    return store.registry().sessions().first();
  }

  GitFixture git_;
  QString mainRoot_;
  QString marker_;
  QList<std::pair<QString, std::optional<QUuid>>> called_;
};

TEST_F(StoreWorktreesTest, ARepositoryAsksForTheSheetAndAnyOtherFolderIsRefused) {
  auto store = makeStore();
  restore(*store);
  ToastLog toasts;
  QSignalSpy prompt(&store.get()->worktrees(), &CardWorktrees::worktreePromptChanged);
  pickedFolders = {mainRoot_};
  store->worktrees().newWorktree();
  ASSERT_TRUE(eventually([&] { return store->worktrees().worktreePrompt().has_value(); }));
  EXPECT_EQ(prompts.value(0), localized(QStringLiteral("Cockpit New Worktree Pick")));
  EXPECT_EQ(store->worktrees().worktreePrompt()->mainRoot, git_.path("real/app"));
  store->worktrees().setWorktreePrompt(store->worktrees().worktreePrompt());
  EXPECT_EQ(prompt.count(), 1) << "an equal repository notifies nothing";

  store->worktrees().setWorktreePrompt(std::nullopt);
  const QString outside = folder("plain");
  pickedFolders = {outside};
  store->worktrees().newWorktree();
  ASSERT_TRUE(eventually([&] { return toasts.contains(outside); }));
  EXPECT_TRUE(toasts.messages.last().startsWith(localizedFormat(QStringLiteral("Worktrees Not Repo"), {QString()})));
  EXPECT_FALSE(store->worktrees().worktreePrompt().has_value());
}

TEST_F(StoreWorktreesTest, ANewBranchIsRecordedPreparedAndOpenedAloneInTheResolvedFolder) {
  auto store = makeStore();
  restore(*store);
  store->persistence().prefs().rememberVaults({QStringLiteral("v-main")}, mainRoot_, CockpitPrefs::Program::agent);
  setLocalScript(appendToMarker(QStringLiteral("local")), true);
  store->worktrees().setWorktreePrompt(GitRepo{});
  CockpitSession* card = create(*store, WorktreeIntent::newBranch(mainRoot_, QStringLiteral("feature/login"), QStringLiteral("main")));
  ASSERT_NE(card, nullptr);
  const QString real = git_.path("real/app-worktrees/feature-login");
  EXPECT_FALSE(store->worktrees().worktreePrompt().has_value());
  EXPECT_EQ(card->cwd(), real);
  EXPECT_EQ(card->requestedName(), QStringLiteral("feature-login"));
  EXPECT_EQ(store->layout().focused(), card->id());
  EXPECT_EQ(store->focus().activeTerminal(), card->id());
  EXPECT_EQ(card->vaultIds(), QStringList{"v-main"});
  EXPECT_EQ(markerText(), QStringLiteral("local=feature-login\n")) << "the waited hook ran before the card opened";
  const auto origin = WorktreeLedger::shared().origin(real);
  ASSERT_TRUE(origin.has_value());
  EXPECT_EQ(origin->branch, QStringLiteral("feature/login"));
  EXPECT_EQ(origin->base, QStringLiteral("main"));
  EXPECT_FALSE(origin->forkedFrom.has_value());
  ASSERT_EQ(called_.size(), 1);
  EXPECT_EQ(called_[0].first, real);
  EXPECT_EQ(called_[0].second, card->id());

  // The branch is checked out now: asking for it again reuses the folder, with no hook and no record.
  QFile::remove(marker_);
  WorktreeLedger::shared().forget(real);
  CockpitSession* again = create(*store, WorktreeIntent::existingBranch(mainRoot_, QStringLiteral("feature/login")));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->cwd(), real);
  EXPECT_EQ(again->requestedName(), QStringLiteral("feature-login-2"));
  EXPECT_FALSE(QFile::exists(marker_));
  EXPECT_FALSE(WorktreeLedger::shared().origin(real).has_value());
}

TEST_F(StoreWorktreesTest, AnExistingBranchWithoutACheckoutIsPreparedButNotRecorded) {
  git_.git(git_.path("real/app"), {"branch", "topic"});
  auto store = makeStore();
  restore(*store);
  store->persistence().prefs().rememberVaults({QStringLiteral("v-main")}, mainRoot_, CockpitPrefs::Program::agent);
  setLocalScript(appendToMarker(QStringLiteral("local")), true);
  CockpitSession* card = create(*store, WorktreeIntent::existingBranch(mainRoot_, QStringLiteral("topic")));
  ASSERT_NE(card, nullptr);
  const QString real = git_.path("real/app-worktrees/topic");
  EXPECT_EQ(card->cwd(), real);
  EXPECT_EQ(card->vaultIds(), QStringList{"v-main"});
  EXPECT_EQ(markerText(), QStringLiteral("local=topic\n"));
  EXPECT_FALSE(WorktreeLedger::shared().origin(real).has_value());
}

// The repository's shared script runs only with the user's approval of its text; the card opens
// whatever the answer.
TEST_F(StoreWorktreesTest, AnUnapprovedSharedScriptRunsOnlyWhenApproved) {
  struct Case {
    const char* branch;
    WorktreeHookApproval answer;
    QString marker;
    bool approvedAfter;
  };
  const Case cases[] = {
      {"run", WorktreeHookApproval::run, "local=run\nshared=run\n", true},
      {"skip", WorktreeHookApproval::skip, "local=skip\n", false},
      {"cancel", WorktreeHookApproval::cancel, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.branch);
    forgetHookSettings();
    QFile::remove(marker_);
    setLocalScript(appendToMarker(QStringLiteral("local")), true);
    setSharedScript(appendToMarker(QStringLiteral("shared")));
    auto store = makeStore();
    restore(*store);
    QStringList asked;
    store->worktrees().approveHook = [&](const WorktreeHookPlan& plan, std::function<void(WorktreeHookApproval)> answer) {
      asked.append(plan.shared);
      answer(c.answer);
    };
    CockpitSession* card = create(*store, WorktreeIntent::newBranch(mainRoot_, QString::fromLatin1(c.branch), QStringLiteral("main")));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(asked, QStringList{appendToMarker(QStringLiteral("shared"))});
    EXPECT_EQ(markerText(), c.marker);
    EXPECT_EQ(WorktreeHookSettings::plan(WorktreeHookKind::setup, mainRoot_).sharedApproved, c.approvedAfter);
    store->terminateAll();
  }
}

TEST_F(StoreWorktreesTest, AFailedWaitedHookIsShownMaskedAndTheCardStillOpens) {
  const QString secret = QStringLiteral("sk-hook-secret-0123456789");
  EnvRedactor::updateSecrets({secret});
  setLocalScript(QStringLiteral("echo token %1 >&2; exit 1").arg(secret), true);
  auto store = makeStore();
  restore(*store);
  ToastLog toasts;
  CockpitSession* card = create(*store, WorktreeIntent::newBranch(mainRoot_, QStringLiteral("broken"), QStringLiteral("main")));
  EnvRedactor::updateSecrets({});
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(eventually([&] { return toasts.contains(QStringLiteral("token")); }));
  EXPECT_TRUE(toasts.contains(localizedFormat(QStringLiteral("Worktree Hook Setup Failed"), {QStringLiteral("token ") + EnvRedactor::mask()})));
  EXPECT_FALSE(toasts.contains(secret));
  EXPECT_TRUE(WorktreeLedger::shared().origin(card->cwd()).has_value());
}

TEST_F(StoreWorktreesTest, BadBranchNamesMakeNothing) {
  auto store = makeStore();
  restore(*store);
  for (const QString& name : {QStringLiteral("-x"), QStringLiteral("x\n")}) {
    ToastLog toasts;
    store->worktrees().createWorktree(WorktreeIntent::newBranch(mainRoot_, name, QStringLiteral("main")), CockpitPrefs::Program::agent,
                          [this](const QString& folder, std::optional<QUuid> card) { called_.append({folder, card}); });
    ASSERT_TRUE(eventually([&] { return !toasts.messages.isEmpty(); }));
    EXPECT_EQ(toasts.messages.first(), localized(QStringLiteral("Picker Name Invalid")));
  }
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  EXPECT_TRUE(called_.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(git_.path("real/app-worktrees")));
}

}  // namespace
