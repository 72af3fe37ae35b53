#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <memory>

#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_store.h"
#include "vault/user_stores.h"
#include "cockpit/live_matching.h"
#include "kit/text/native_name.h"
#include "scm/file_tree_store.h"
#include "scm/source_control_panel_model.h"
#include "worktrees/git_tool_runner.h"
#include "scm_repo_fixture.h"
#include "scm_workspace.h"
#include "support/transcript_files.h"

// The store's private state that only its ticker sets otherwise.
struct CockpitStoreProbe {
  static void setCards(CockpitStore& store, const QList<CockpitSession*>& cards) { store.registry().setSessions(cards); }
  static void setResolved(CockpitStore& store, const QHash<QUuid, LiveSession>& resolved) {
    store.live().resolved_ = resolved;
    Q_EMIT store.live().resolvedChanged();
  }
};

namespace {

QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

class PanelModel : public ::testing::Test {
 protected:
  void SetUp() override {
    repo = repos.makeRepo(QStringLiteral("repo"), {{"a.txt", "a\n"}, {"b.txt", "b\n"}, {"A.txt", "A\n"}, {"c.txt", "c\n"}});
    const QByteArray at = NativeName::encode(repo) + '/';
    scmtest::writeBytes(at + "a.txt", "a staged\n");
    scmtest::git(repo, {"add", "a.txt"});
    scmtest::writeBytes(at + "a.txt", "a staged and changed\n");
    scmtest::writeBytes(at + "b.txt", "b changed\n");
    scmtest::writeBytes(at + "A.txt", "A changed\n");
    scmtest::writeBytes(at + "new.txt", "untracked\n");
  }
  std::unique_ptr<SourceControlPanelModel> makeModel() {
    auto model = std::make_unique<SourceControlPanelModel>(&cockpit.userStores().workspaces, &store, &cockpit.registry(),
                                                           &cockpit.live());
    model->onToast = [this](const QString& text, Toaster::Style style) { toasts.append({text, style}); };
    return model;
  }
  bool loaded(const SourceControlPanelModel& model) const {
    return scmtest::eventually([&] { return model.listState() == SourceControlPanelModel::ListState::list; });
  }
  CockpitSession* addCard(const QString& name, CockpitSession::Program program,
                          std::optional<QUuid> parent = std::nullopt) {
    CockpitSession::Creation creation;
    creation.cwd = repo;
    creation.name = name;
    creation.program = program;
    creation.parentSessionId = parent;
    auto* card = new CockpitSession(creation, &cockpit);
    QList<CockpitSession*> cards = cockpit.registry().sessions();
    cards.append(card);
    CockpitStoreProbe::setCards(cockpit, cards);
    return card;
  }

  scmtest::ScmRepo repos;
  QString repo;
  FileTreeStore store;
  CockpitStore cockpit;
  QList<std::pair<QString, Toaster::Style>> toasts;
};

}  // namespace

TEST_F(PanelModel, NoShownWorktreeIsInert) {
  scmtest::showWorktree(cockpit.userStores().workspaces, std::nullopt);
  auto model = makeModel();
  model->appeared();
  model->viewDiff(QStringLiteral("a.txt"), SourceControlArea::changes);
  EXPECT_EQ(model->listState(), SourceControlPanelModel::ListState::selectWorktree);
  EXPECT_TRUE(model->sections().isEmpty());
  EXPECT_FALSE(model->diffTarget());
  EXPECT_FALSE(model->canCommit());
  EXPECT_TRUE(store.loadingGit().isEmpty());
}

TEST_F(PanelModel, SectionsSubsetsAndSelection) {
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  auto model = makeModel();
  EXPECT_EQ(model->listState(), SourceControlPanelModel::ListState::loading);  // the first read runs
  model->appeared();
  ASSERT_TRUE(loaded(*model));
  EXPECT_EQ(scmtest::pathsOf(model->rows(SourceControlArea::staged)), QStringList{"a.txt"});
  EXPECT_EQ(scmtest::pathsOf(model->rows(SourceControlArea::changes)), (QStringList{"A.txt", "b.txt"}));
  EXPECT_EQ(model->stageablePaths(), (QStringList{"A.txt", "b.txt", "new.txt"}));

  QSignalSpy sections(model.get(), &SourceControlPanelModel::sectionsChanged);
  model->toggleSelection(QStringLiteral("new.txt"), false);
  model->toggleSelection(QStringLiteral("b.txt"), true);
  model->toggleSelection(QStringLiteral("gone.txt"), true);  // no status: counted, in no subset
  EXPECT_EQ(model->selectedPaths().size(), 3);
  EXPECT_EQ(sorted(model->selectedStageablePaths()), (QStringList{"b.txt", "new.txt"}));
  EXPECT_EQ(model->selectedDiscardablePaths(), QStringList{"b.txt"});
  EXPECT_TRUE(model->selectedStagedPaths().isEmpty());
  model->toggleSelection(QStringLiteral("b.txt"), true);
  EXPECT_FALSE(model->selectedPaths().contains(QStringLiteral("b.txt")));
  model->toggleSelection(QStringLiteral("a.txt"), false);
  EXPECT_EQ(model->selectedPaths(), QSet<QString>{"a.txt"});
  EXPECT_EQ(sections.size(), 0) << "selection rebuilt the sections";

  model->toggleSection(SourceControlArea::changes);
  model->refresh();
  ASSERT_TRUE(scmtest::eventually([&] { return !store.isLoading(repo); }));
  EXPECT_TRUE(model->collapsedSections().contains(SourceControlArea::changes));
  EXPECT_EQ(model->selectedPaths(), QSet<QString>{"a.txt"}) << "a refresh keeps the selection";

  model->setCommitMessage(QStringLiteral("  \n "));
  EXPECT_FALSE(model->canCommit());
  model->setCommitMessage(QStringLiteral(" fix "));
  EXPECT_TRUE(model->canCommit());
}

TEST_F(PanelModel, TargetsPendingListsAndTheUntrackedToast) {
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  auto model = makeModel();
  model->viewDiff(QStringLiteral("a.txt"), SourceControlArea::staged);
  ASSERT_TRUE(model->diffTarget());
  EXPECT_TRUE(model->diffTarget()->staged);
  EXPECT_EQ(model->diffTarget()->worktreePath, repo);
  const QUuid first = model->diffTarget()->id;
  model->viewDiff(QStringLiteral("b.txt"), SourceControlArea::changes);
  EXPECT_FALSE(model->diffTarget()->staged);
  EXPECT_NE(model->diffTarget()->id, first);
  model->viewDiff(QStringLiteral("c.txt"), SourceControlArea::conflicts);
  ASSERT_TRUE(model->threeWayTarget());
  EXPECT_EQ(model->threeWayTarget()->path, QStringLiteral("c.txt"));
  model->viewDiff(QStringLiteral("new.txt"), SourceControlArea::untracked);
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_EQ(toasts[0].second, Toaster::Style::info);
  EXPECT_EQ(model->diffTarget()->path, QStringLiteral("b.txt"));
  model->requestUnstage({QStringLiteral("a.txt")});
  model->requestDiscard({QStringLiteral("b.txt"), QStringLiteral("A.txt")});
  EXPECT_EQ(model->pendingUnstagePaths(), QStringList{"a.txt"});
  EXPECT_EQ(model->pendingDiscardPaths(), (QStringList{"b.txt", "A.txt"}));
}

namespace {

// Each section as "area: path,path", in the list's order.
std::string areasOf(const SourceControlPanelModel& model) {
  QStringList shown;
  for (const SourceControlPanelModel::Section& section : model.sections())
    shown << SourceControlAreas::rawValue(section.area) + QStringLiteral(": ") + scmtest::pathsOf(section.rows).join(QLatin1Char(','));
  return shown.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// A file whose status codes say unmerged ("UU", "AA") is under Conflicts, and only there.
TEST_F(PanelModel, UnmergedStatusesAreTheConflicts) {
  const QString conflicted = repos.makeEveryCaseRepo(QStringLiteral("conflicted"));
  scmtest::showWorktree(cockpit.userStores().workspaces, conflicted);
  auto model = makeModel();
  model->appeared();
  ASSERT_TRUE(loaded(*model));
  EXPECT_EQ(scmtest::pathsOf(model->rows(SourceControlArea::conflicts)).join(' ').toStdString(), "both.txt c.txt")
      << areasOf(*model);
  for (SourceControlArea area : {SourceControlArea::staged, SourceControlArea::changes, SourceControlArea::untracked})
    for (const char* path : {"both.txt", "c.txt"})
      EXPECT_FALSE(scmtest::pathsOf(model->rows(area)).contains(QString::fromLatin1(path))) << path << "\n" << areasOf(*model);
}

// A conflict the panel has read (its refresh, a worktree shown anew) follows the index as every
// other section does: resolved and staged outside, as an agent would, or taken out of the merge,
// the next status read moves it to Staged or Changes, where it can be committed. So does the
// panel's own Stage of the resolved file.
TEST_F(PanelModel, AConflictResolvedOutsideOrByThePanelLeavesConflictsWithTheNextStatusRead) {
  struct Case {
    const char* name;
    std::function<void(SourceControlPanelModel&, FileTreeStore&, const QString& repo)> resolve;
    SourceControlArea area;  // where c.txt goes
  };
  const Case cases[] = {
      {"resolved and staged in a terminal",
       [](SourceControlPanelModel&, FileTreeStore& store, const QString& repo) {
         scmtest::writeBytes(NativeName::encode(repo) + "/c.txt", "resolved\n");
         scmtest::git(repo, {"add", "c.txt"});
         store.refreshGitStatus(repo);  // the read the one watch's batch brings
       },
       SourceControlArea::staged},
      {"the merge ended with git reset",
       [](SourceControlPanelModel&, FileTreeStore& store, const QString& repo) {
         scmtest::git(repo, {"reset", "-q"});
         store.refreshGitStatus(repo);
       },
       SourceControlArea::changes},
      {"resolved, then staged by the panel",
       [](SourceControlPanelModel& model, FileTreeStore&, const QString& repo) {
         scmtest::writeBytes(NativeName::encode(repo) + "/c.txt", "resolved\n");
         model.runStage({QStringLiteral("c.txt")});
       },
       SourceControlArea::staged},
  };
  for (const Case& c : cases) {
    const QString conflicted = repos.makeEveryCaseRepo(QString::fromLatin1(c.name).replace(' ', '-'));
    scmtest::showWorktree(cockpit.userStores().workspaces, conflicted);
    auto model = makeModel();
    model->appeared();
    ASSERT_TRUE(scmtest::eventually([&] { return model->rows(SourceControlArea::conflicts).size() == 2; })) << c.name;
    model->refresh();  // the refresh button
    ASSERT_TRUE(scmtest::eventually([&] { return !store.isLoading(conflicted); }));
    c.resolve(*model, store, conflicted);
    EXPECT_TRUE(scmtest::eventually([&] { return scmtest::pathsOf(model->rows(c.area)).contains(QStringLiteral("c.txt")); },
                                    std::chrono::seconds(20)))
        << c.name << "\n" << areasOf(*model);
    EXPECT_FALSE(scmtest::pathsOf(model->rows(SourceControlArea::conflicts)).contains(QStringLiteral("c.txt")))
        << c.name << "\n" << areasOf(*model);
    if (c.area != SourceControlArea::staged) continue;
    model->setCommitMessage(QStringLiteral("Resolve c.txt"));
    EXPECT_TRUE(model->canCommit()) << c.name;
  }
}

// With a message typed and Commit disabled, the bar can say why.
TEST_F(PanelModel, ATypedMessageThatCannotBeCommittedSaysWhy) {
  const QString conflicted = repos.makeEveryCaseRepo(QStringLiteral("conflicted"));
  scmtest::git(conflicted, {"reset", "-q", "--", "mm.txt", "added.txt", "new -> name.txt", "old name.txt"});
  scmtest::showWorktree(cockpit.userStores().workspaces, conflicted);
  auto model = makeModel();
  model->appeared();
  ASSERT_TRUE(scmtest::eventually([&] { return model->rows(SourceControlArea::conflicts).size() == 2; }));
  ASSERT_TRUE(model->rows(SourceControlArea::staged).isEmpty()) << areasOf(*model);
  EXPECT_FALSE(model->commitBlocker()) << "nothing typed, nothing to say";
  model->setCommitMessage(QStringLiteral("Merge other"));
  EXPECT_FALSE(model->canCommit());
  EXPECT_EQ(model->commitBlocker(), QStringLiteral("Source Control Commit Blocked Conflicts"));

  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  ASSERT_TRUE(scmtest::eventually([&] { return !model->rows(SourceControlArea::staged).isEmpty(); }));
  model->setCommitMessage(QStringLiteral("Fix a"));
  EXPECT_FALSE(model->commitBlocker()) << "a.txt is staged";
  scmtest::git(repo, {"reset", "-q"});
  model->refresh();
  ASSERT_TRUE(scmtest::eventually([&] { return model->rows(SourceControlArea::staged).isEmpty() && !store.isLoading(repo); }));
  EXPECT_EQ(model->commitBlocker(), QStringLiteral("Source Control Commit Blocked Nothing Staged"));
}

TEST_F(PanelModel, AnswersForTheWorktreeShownBeforeAreDropped) {
  const QString conflicted = repos.makeEveryCaseRepo(QStringLiteral("conflicted"));
  scmtest::GitWrapper wrapper(repos.path(QStringLiteral("wrapper")));
  scmtest::showWorktree(cockpit.userStores().workspaces, conflicted);
  auto model = makeModel();
  model->toggleSelection(QStringLiteral("c.txt"), false);
  wrapper.setHold(true);
  model->appeared();
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.held() == 1; }));  // A's status read
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  EXPECT_TRUE(model->selectedPaths().isEmpty());
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.held() == 2; }));
  wrapper.setHold(false);
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.held() == 0 && store.loadingGit().isEmpty(); }));
  ASSERT_TRUE(loaded(*model));
  for (int spin = 0; spin < 20; ++spin) QCoreApplication::processEvents();
  EXPECT_TRUE(model->rows(SourceControlArea::conflicts).isEmpty()) << areasOf(*model);
  EXPECT_EQ(scmtest::pathsOf(model->rows(SourceControlArea::changes)), (QStringList{"A.txt", "b.txt"}));
}

TEST_F(PanelModel, TheFocusedAgentContext) {
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  auto model = makeModel();
  CockpitSession* shell = addCard(QStringLiteral("shell"), CockpitSession::Program::shell());
  CockpitSession* agent = addCard(QStringLiteral("named by me"), CockpitSession::Program::agent());
  CockpitSession* child = addCard(QStringLiteral("child"), CockpitSession::Program::agent(), agent->id());
  LiveSession live;
  live.sessionId = QStringLiteral("s-1");
  CockpitStoreProbe::setResolved(cockpit, {{agent->id(), live}, {child->id(), live}, {shell->id(), live}});
  for (CockpitSession* none : {shell, child}) {
    scmtest::showWorktree(cockpit.userStores().workspaces, repo, none->id());
    EXPECT_FALSE(model->focusedAgentContext()) << none->requestedName().toStdString();
  }
  scmtest::showWorktree(cockpit.userStores().workspaces, repo, agent->id());
  ASSERT_TRUE(model->focusedAgentContext());
  EXPECT_EQ(model->focusedAgentContext()->sessionId, QStringLiteral("s-1"));
  EXPECT_EQ(model->focusedAgentContext()->sessionName, QStringLiteral("named by me"));
  live.name = QStringLiteral("its own name");
  CockpitStoreProbe::setResolved(cockpit, {{agent->id(), live}});
  EXPECT_EQ(model->focusedAgentContext()->sessionName, QStringLiteral("its own name"));
  CockpitStoreProbe::setResolved(cockpit, {});
  EXPECT_FALSE(model->focusedAgentContext());
}

// A card clicked in the grid holds the keyboard without being focused in the workspace: it stands
// for the focused card, so its agent edits are offered; a card the workspace focuses wins.
TEST_F(PanelModel, TheCardHoldingTheKeyboardStandsForTheFocusedOne) {
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  auto model = makeModel();
  model->followCardFocus(&cockpit.focus());
  CockpitSession* agent = addCard(QStringLiteral("clicked"), CockpitSession::Program::agent());
  CockpitSession* other = addCard(QStringLiteral("other"), CockpitSession::Program::agent());
  LiveSession live;
  live.sessionId = QStringLiteral("k-1");
  LiveSession otherLive;
  otherLive.sessionId = QStringLiteral("k-2");
  CockpitStoreProbe::setResolved(cockpit, {{agent->id(), live}, {other->id(), otherLive}});
  EXPECT_FALSE(model->focusedAgentContext());
  QSignalSpy told(model.get(), &SourceControlPanelModel::agentEditsChanged);
  cockpit.focus().setActiveTerminal(agent->id());
  EXPECT_GE(told.count(), 1);
  ASSERT_TRUE(model->focusedAgentContext());
  EXPECT_EQ(model->focusedAgentContext()->sessionId, QStringLiteral("k-1"));
  scmtest::showWorktree(cockpit.userStores().workspaces, repo, other->id());
  EXPECT_EQ(model->focusedAgentContext()->sessionId, QStringLiteral("k-2"));
}

TEST_F(PanelModel, RowsOfferAgentEditsOnceTheTranscriptWasRead) {
  CockpitSession* agent = addCard(QStringLiteral("agent"), CockpitSession::Program::agent());
  LiveSession live;
  live.sessionId = QStringLiteral("edits-1");
  CockpitStoreProbe::setResolved(cockpit, {{agent->id(), live}});
  const QString transcript = CCTranscript::likelyPath(repo, live.sessionId);
  QDir().mkpath(QFileInfo(transcript).path());
  transcripts::write(transcript, transcripts::toolCall(QStringLiteral("2026-01-01T00:00:00Z"), QStringLiteral("t1"),
                                                       QStringLiteral("Edit"),
                                                       {{"file_path", repo + QStringLiteral("/b.txt")},
                                                        {"old_string", "b"}, {"new_string", "b changed"}}));
  scmtest::showWorktree(cockpit.userStores().workspaces, repo, agent->id());
  auto model = makeModel();
  EXPECT_FALSE(model->rowHasAgentEdits(QStringLiteral("b.txt")));  // nothing read yet
  ASSERT_TRUE(scmtest::eventually([&] { return model->rowHasAgentEdits(QStringLiteral("b.txt")); }));
  EXPECT_FALSE(model->rowHasAgentEdits(QStringLiteral("A.txt")));
  EXPECT_TRUE(model->sessionAgentEditsAvailable());
  model->viewAgentEdits(QStringLiteral("b.txt"));
  ASSERT_TRUE(model->agentDiffTarget());
  EXPECT_EQ(model->agentDiffTarget()->sessionId, QStringLiteral("edits-1"));
  EXPECT_EQ(model->agentDiffTarget()->sessionName, QStringLiteral("agent"));
}

TEST_F(PanelModel, AFailedReadShowsItsErrorAboveTheLastGoodSectionsNeverClean) {
  scmtest::GitWrapper wrapper(repos.path(QStringLiteral("wrapper")));
  wrapper.setFail(true);
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  auto model = makeModel();
  model->appeared();
  ASSERT_TRUE(scmtest::eventually([&] { return model->statusError().has_value(); }));
  EXPECT_EQ(model->listState(), SourceControlPanelModel::ListState::list);
  EXPECT_TRUE(model->sections().isEmpty());
  wrapper.setFail(false);
  model->refresh();
  ASSERT_TRUE(scmtest::eventually([&] { return !model->sections().isEmpty() && !model->statusError(); }));
  wrapper.setFail(true);
  model->refresh();
  ASSERT_TRUE(scmtest::eventually([&] { return model->statusError().has_value(); }));
  EXPECT_EQ(*model->statusError(), QStringLiteral("fatal: cannot change to the worktree"));
  EXPECT_EQ(scmtest::pathsOf(model->rows(SourceControlArea::changes)), (QStringList{"A.txt", "b.txt"}));
}

TEST_F(PanelModel, ACleanWorktreeAfterASuccessfulRead) {
  const QString clean = repos.makeRepo(QStringLiteral("clean"), {{"x.txt", "x\n"}});
  scmtest::showWorktree(cockpit.userStores().workspaces, clean);
  auto model = makeModel();
  model->appeared();
  ASSERT_TRUE(scmtest::eventually([&] { return model->listState() == SourceControlPanelModel::ListState::clean; }));
  EXPECT_EQ(model->repoMainRoot(), std::nullopt);  // its ".git" is a folder and no project names it
}

// A project that is a plain folder (as a restored shell card's folder becomes) is shown as such:
// git is not asked, so no "not a git repository" error appears, and nothing offers to commit.
TEST_F(PanelModel, APlainFolderProjectSaysSoAndAsksGitNothing) {
  const QString folder = repos.path(QStringLiteral("plain"));
  ASSERT_TRUE(QDir().mkpath(folder));
  scmtest::showWorktree(cockpit.userStores().workspaces, folder);
  WorkspaceStore& workspaces = cockpit.userStores().workspaces;
  AppWorkspace workspace = *workspaces.active();
  workspace.projects = {WorkspaceProject{QStringLiteral("F"), folder, std::nullopt, QStringLiteral("plain"), true, std::nullopt}};
  workspace.selectedProjectId = QStringLiteral("F");
  workspaces.setWorkspaces({workspace});
  auto model = makeModel();
  model->appeared();
  model->refresh();
  EXPECT_EQ(model->listState(), SourceControlPanelModel::ListState::plainFolder);
  EXPECT_TRUE(store.loadingGit().isEmpty()) << "no status read started";
  EXPECT_FALSE(model->statusError());
  EXPECT_TRUE(model->sections().isEmpty());
  EXPECT_FALSE(model->canCommit());
}
