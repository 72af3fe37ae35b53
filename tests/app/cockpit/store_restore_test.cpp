#include <QDir>
#include <QFile>
#include <QTest>
#include <QSignalSpy>

#include "kit/toaster.h"
#include "card/cockpit_session.h"
#include "kit/corrupt_store.h"
#include "qt_printers.h"
#include "store_fixture.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "kit/paths.h"
#include "worktrees/workspace_store.h"

namespace {

using Holder = CockpitPoll::PollHolder;
using Program = CockpitPrefs::Program;

class StoreRestoreTest : public StoreFixture {
 protected:
  static CockpitSession* named(const CockpitStore& store, const QString& name) {
    for (CockpitSession* session : store.registry().sessions())
      if (session->requestedName() == name) return session;
    return nullptr;
  }
};

// The edge cases of a restore, over one file: every slot below is either restored asleep with the
// values of the table, or dropped.
TEST_F(StoreRestoreTest, SlotsComeBackAsleepInFileOrderWithTheirChildrenAfter) {
  const QString api = folder("api");
  const QString web = folder("web");
  const QString gone = testenv::home() + QStringLiteral("/w/gone");
  const QString file = testenv::home() + QStringLiteral("/w/a-file");
  ASSERT_TRUE(testenv::writeFile(file, "x"));
  writeTranscript(api, QStringLiteral("kept-1"));
  writeTranscript(api, QStringLiteral("-x"));  // exists, yet no id may start with "-"
  const QString model = ModelChoice::openRouter(QStringLiteral("vendor/model")).storageKey();
  const QJsonObject supervised{{"forceFiveMinute", true}};
  writeCockpit({{"slots",
                 QJsonArray{
                     QJsonObject{{"cwd", api}, {"name", "early-child"}, {"program", "shell"}, {"localId", "EC"}, {"parentLocalId", "P"}},
                     QJsonObject{{"cwd", api}, {"name", "P"}, {"localId", "P"}, {"resume", "kept-1"}},
                     QJsonObject{{"cwd", web}, {"name", "dup-1"}, {"localId", "DUP"}},
                     QJsonObject{{"cwd", web}, {"name", "dup-2"}, {"localId", "DUP"}},
                     QJsonObject{{"cwd", web}, {"name", "dup-child"}, {"program", "shell"}, {"parentLocalId", "DUP"}},
                     QJsonObject{{"cwd", api}, {"name", "grandchild"}, {"program", "shell"}, {"parentLocalId", "EC"}},
                     QJsonObject{{"cwd", api}, {"name", "orphan"}, {"program", "shell"}, {"parentLocalId", "NOBODY"}},
                     QJsonObject{{"cwd", api}, {"name", "second-child"}, {"program", "shell"}, {"parentLocalId", "P"}},
                     QJsonObject{{"cwd", api}, {"name", "shell-resume"}, {"program", "shell"}, {"resume", "kept-1"}, {"ambrel", supervised},
                                 {"modelChoice", model}},
                     QJsonObject{{"cwd", api}, {"name", "empty-vaults"}, {"vaultIds", QJsonArray{}}, {"noteId", "own-note"}},
                     QJsonObject{{"cwd", gone}, {"name", "gone"}, {"localId", "GONE"}},
                     QJsonObject{{"cwd", api}, {"name", "gone-child"}, {"program", "shell"}, {"parentLocalId", "GONE"}},
                     QJsonObject{{"cwd", file}, {"name", "a-file"}},
                     QJsonObject{{"cwd", api}, {"name", "lost"}, {"resume", "lost-id"}},
                     QJsonObject{{"cwd", api}, {"name", "dash"}, {"resume", "-x"}},
                     QJsonObject{{"cwd", api}, {"name", "dots"}, {"resume", "../x"}},
                     QJsonObject{{"cwd", web}, {"name", "model"}, {"modelChoice", model}, {"modelChoiceBaseURL", "https://gw.example"},
                                 {"ambrel", supervised}, {"vaultIds", QJsonArray{"own-vault"}}},
                 }},
                {"vaultMemory", QJsonObject{{api, QJsonArray{"api-vault"}}, {api + QChar(1) + "shell", QJsonArray{"api-shell-vault"}}}},
                {"noteMemory", QJsonObject{{api, "api-note"}}}});
  auto store = makeStore();
  restore(*store);

  struct Expected {
    const char* name;
    const char* parent;  // "" for a top-level card
    std::optional<QString> resume;
    QStringList vaults;
    std::optional<QString> note;
    bool shell;
    bool supervised;
    bool automaticModel;
  };
  const QString apiNote = QStringLiteral("api-note");
  const Expected expected[] = {
      {"P", "", QStringLiteral("kept-1"), {"api-vault"}, apiNote, false, false, true},
      {"dup-1", "", std::nullopt, {}, std::nullopt, false, false, true},
      {"dup-2", "", std::nullopt, {}, std::nullopt, false, false, true},
      {"shell-resume", "", std::nullopt, {"api-shell-vault"}, std::nullopt, true, false, true},
      {"empty-vaults", "", std::nullopt, {}, QStringLiteral("own-note"), false, false, true},
      {"lost", "", std::nullopt, {"api-vault"}, apiNote, false, false, true},
      {"dash", "", std::nullopt, {"api-vault"}, apiNote, false, false, true},
      {"dots", "", std::nullopt, {"api-vault"}, apiNote, false, false, true},
      {"model", "", std::nullopt, {"own-vault"}, std::nullopt, false, true, false},
      {"early-child", "P", std::nullopt, {"api-shell-vault"}, std::nullopt, true, false, true},
      {"dup-child", "dup-2", std::nullopt, {}, std::nullopt, true, false, true},
      {"second-child", "P", std::nullopt, {"api-shell-vault"}, std::nullopt, true, false, true},
  };
  ASSERT_EQ(store->registry().sessions().size(), qsizetype(std::size(expected)));
  for (qsizetype i = 0; i < store->registry().sessions().size(); ++i) {
    const CockpitSession* card = store->registry().sessions().at(i);
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(card->requestedName(), e.name);
    const CockpitSession* parent = store->registry().parent(*card);
    EXPECT_EQ(parent ? parent->requestedName() : QString(), e.parent);
    EXPECT_EQ(card->resumeSessionId(), e.resume);
    EXPECT_EQ(card->vaultIds(), e.vaults);
    EXPECT_EQ(card->noteId(), e.note);
    EXPECT_EQ(card->program().isShell(), e.shell);
    EXPECT_EQ(card->ambrel().isExperiment(), e.supervised);
    EXPECT_EQ(card->modelChoice() == ModelChoice::automatic(), e.automaticModel);
    EXPECT_TRUE(card->isDeferred());
    EXPECT_EQ(card->state().kind, CockpitSession::State::Kind::starting);
    EXPECT_EQ(card->terminal()->processId(), 0);
    EXPECT_FALSE(card->forkFromResume());
    EXPECT_EQ(card->launchGroupId(), std::nullopt);
  }
  EXPECT_EQ(named(*store, "model")->modelChoiceBaseURL(), QStringLiteral("https://gw.example"));
  const QUuid p = named(*store, "P")->id();
  const QUuid dup2 = named(*store, "dup-2")->id();
  EXPECT_EQ(store->drawers().terminalDrawerOpen(), (QSet<QUuid>{p, dup2}));
  EXPECT_EQ(store->drawers().activeChildTerminal(), (QHash<QUuid, QUuid>{{p, named(*store, "early-child")->id()},
                                                              {dup2, named(*store, "dup-child")->id()}}));
  EXPECT_EQ(store->layout().focused(), std::nullopt);
  EXPECT_EQ(store->focus().activeTerminal(), std::nullopt);

  // Nothing was written during the restore, and a second one changes nothing.
  const QByteArray before = cockpitBytes();
  restore(*store);
  EXPECT_EQ(store->registry().sessions().size(), qsizetype(std::size(expected)));
  EXPECT_EQ(cockpitBytes(), before);
  // The next write holds exactly the restored cards: the dropped slots are gone from the file.
  store->layout().setLayout(CockpitLayout::one);
  EXPECT_EQ(writtenSlots().size(), qsizetype(std::size(expected)));
}

TEST_F(StoreRestoreTest, ResumableIdsAreCheckedAtEveryAsk) {
  const QString api = folder("api");
  CockpitStore store;
  EXPECT_FALSE(ResumableSession::canResume(QStringLiteral("later")));
  const QString transcript = writeTranscript(api, QStringLiteral("later"));
  EXPECT_TRUE(ResumableSession::canResume(QStringLiteral("later"))) << "a false answer is asked again";
  ASSERT_TRUE(QFile::remove(transcript));
  EXPECT_FALSE(ResumableSession::canResume(QStringLiteral("later"))) << "a deleted transcript resumes nothing";
  // A transcript kept in a project folder of another name is found too.
  ASSERT_TRUE(testenv::writeFile(testenv::home() + "/.claude/projects/-moved/moved-id.jsonl", "{}\n"));
  EXPECT_TRUE(ResumableSession::canResume(QStringLiteral("moved-id")));

  const std::pair<const char*, bool> ids[] = {
      {"3f2c1e0a-7b9d-4c2e-9a1b-0d3e5f7a9c1b", true}, {"session_1", true}, {"", false}, {"-x", false},
      {"--fork-session", false}, {"../x", false}, {"a/b", false}, {"a b", false}, {"a;b", false}, {"é", false},
  };
  for (const auto& [id, ok] : ids) EXPECT_EQ(ResumableSession::isResumableId(QString::fromUtf8(id)), ok) << id;
}

TEST_F(StoreRestoreTest, WakingAChildStartsItsParentFirstAndAllItsSleepingChildren) {
  const QString api = folder("api");
  writeTranscript(api, QStringLiteral("kept-1"));
  writeCockpit({{"slots", QJsonArray{
                              QJsonObject{{"cwd", api}, {"name", "P"}, {"localId", "P"}, {"resume", "kept-1"}},
                              QJsonObject{{"cwd", api}, {"name", "Q"}, {"localId", "Q"}},
                              QJsonObject{{"cwd", api}, {"name", "c1"}, {"program", "shell"}, {"parentLocalId", "P"}},
                              QJsonObject{{"cwd", api}, {"name", "c2"}, {"program", "shell"}, {"parentLocalId", "P"}},
                              QJsonObject{{"cwd", api}, {"name", "q1"}, {"program", "shell"}, {"parentLocalId", "Q"}},
                          }}});
  auto store = makeStore();
  restore(*store);
  CockpitSession* parent = named(*store, "P");
  CockpitSession* c1 = named(*store, "c1");
  CockpitSession* c2 = named(*store, "c2");
  CockpitSession* q = named(*store, "Q");
  CockpitSession* q1 = named(*store, "q1");
  store->restore().wakeIfNeeded(QUuid::createUuid());
  store->restore().wakeIfNeeded(c2->id());
  for (CockpitSession* card : {parent, c1, c2}) {
    EXPECT_FALSE(card->isDeferred()) << card->requestedName().toStdString();
    EXPECT_EQ(card->state().kind, CockpitSession::State::Kind::running) << card->requestedName().toStdString();
  }
  ASSERT_TRUE(waitForAgent(*parent));
  const QStringList words = argv(parent->terminal()->processId());
  EXPECT_EQ(words.mid(words.indexOf("--resume"), 2), (QStringList{"--resume", "kept-1"}));
  EXPECT_FALSE(words.contains("--fork-session"));
  EXPECT_TRUE(q->isDeferred());

  // An awake card's sleeping children stay asleep.
  store->restore().wakeIfNeeded(q->id());
  EXPECT_FALSE(q1->isDeferred());
  q1->deferToSleep();
  store->restore().wakeIfNeeded(q->id());
  EXPECT_TRUE(q1->isDeferred());
}

// The card focused when the app quit comes back to the full view after a relaunch: it wakes there,
// whatever brings it (the workspace's focus, a grid card opened), and only it.
TEST_F(StoreRestoreTest, ACardBroughtToTheFullViewWakes) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "focused"}},
                                     QJsonObject{{"cwd", api}, {"name", "other"}}}}});
  auto store = makeStore();
  restore(*store);
  CockpitSession* focused = named(*store, "focused");
  CockpitSession* other = named(*store, "other");
  ASSERT_TRUE(focused->isDeferred() && other->isDeferred());
  store->layout().enterFullView(focused->id());
  EXPECT_FALSE(focused->isDeferred());
  EXPECT_EQ(focused->state().kind, CockpitSession::State::Kind::running);
  EXPECT_TRUE(waitForAgent(*focused));
  EXPECT_TRUE(other->isDeferred());
  store->layout().setFocused(std::nullopt);
  EXPECT_TRUE(other->isDeferred()) << "leaving the full view wakes nothing";
}

TEST_F(StoreRestoreTest, AnUnreadableFileRestoresNothingIsToldOnceAndIsReplacedByTheFirstSave) {
  QStringList toasts;
  QObject context;
  QObject::connect(&Toaster::shared(), &Toaster::presented, &context, [&](const QString& text) { toasts << text; });
  writeCockpitBytes("{\"slots\": [ not json");
  auto store = makeStore();
  restore(*store);
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  ASSERT_TRUE(eventually([&] { return !toasts.isEmpty(); }));
  const QStringList copies =
      QDir(testenv::home() + "/.ambrel").entryList({QStringLiteral("cockpit.*.corrupt.json")}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(toasts, QStringList{CockpitPrefs::unreadableText(copies.first())});
  EXPECT_EQ(cockpitBytes(), QByteArray("{\"slots\": [ not json"));

  CockpitSession* card = openShell(*store, folder("api"));
  ASSERT_NE(card, nullptr);
  const QJsonArray slots = writtenSlots();
  ASSERT_EQ(slots.size(), 1);
  EXPECT_EQ(slots.at(0).toObject().value("name").toString(), QStringLiteral("api"));
  QTest::qWait(50);
  EXPECT_EQ(toasts.size(), 1);
  Toaster::shared().dismissCurrent();
}

}  // namespace

TEST_F(StoreRestoreTest, ALayoutChosenBeforeTheRestoreIsKeptAndWritten) {
  const QString api = folder("api");
  const QJsonObject saved{{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "kept"}, {"program", "shell"}}}},
                          {"layout", "four"},
                          {"density", CockpitGrid::rawValue(CockpitDensity::four)}};
  {
    writeCockpit(saved);
    auto store = makeStore();
    restore(*store);
    EXPECT_EQ(store->layout().layout(), CockpitLayout::four) << "nothing chosen: the saved layout comes back";
    EXPECT_EQ(store->layout().density(), CockpitDensity::four);
  }
  writeCockpit(saved);
  auto store = makeStore();
  store->layout().setLayout(CockpitLayout::dynamic);
  store->layout().setDensity(CockpitDensity::six);
  restore(*store);
  EXPECT_EQ(store->layout().layout(), CockpitLayout::dynamic);
  EXPECT_EQ(store->layout().density(), CockpitDensity::six);
  EXPECT_EQ(store->registry().sessions().size(), 1);
  const QJsonObject written = QJsonDocument::fromJson(cockpitBytes()).object();
  EXPECT_EQ(written.value(QStringLiteral("layout")).toString(), QStringLiteral("dynamic"));
  EXPECT_EQ(written.value(QStringLiteral("density")).toInt(), CockpitGrid::rawValue(CockpitDensity::six));
  EXPECT_EQ(written.value(QStringLiteral("slots")).toArray().size(), 1) << "the restored card is written with it";
}

// A restored card counts its time from its first start, as written; a card opened now is written
// with its own start; a start still to come or of another type reads as now, the card kept.
TEST_F(StoreRestoreTest, ARestoredCardKeepsItsStartTime) {
  const QString api = folder("api");
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const qint64 nineteenMinutesAgo = now.addSecs(-19 * 60).toMSecsSinceEpoch();
  writeCockpit({{"slots", QJsonArray{
                              QJsonObject{{"cwd", api}, {"name", "early"}, {"program", "shell"}, {"startedAt", double(nineteenMinutesAgo)}},
                              QJsonObject{{"cwd", api}, {"name", "ahead"}, {"program", "shell"},
                                          {"startedAt", double(now.addDays(2).toMSecsSinceEpoch())}},
                              QJsonObject{{"cwd", api}, {"name", "text"}, {"program", "shell"}, {"startedAt", "yesterday"}},
                              QJsonObject{{"cwd", api}, {"name", "none"}, {"program", "shell"}},
                          }}});
  {
    auto store = makeStore();
    restore(*store);
    ASSERT_EQ(store->registry().sessions().size(), 4) << "a bad start time loses no card";
    EXPECT_EQ(named(*store, "early")->startedAt().toMSecsSinceEpoch(), nineteenMinutesAgo);
    for (const char* name : {"ahead", "text", "none"}) {
      const QDateTime started = named(*store, name)->startedAt();
      EXPECT_GE(started, now.addSecs(-1)) << name;
      EXPECT_LE(started, QDateTime::currentDateTimeUtc()) << name;
    }
    store->persistence().persist();
  }
  QHash<QString, double> written;
  for (const QJsonValue& slot : writtenSlots())
    written.insert(slot.toObject().value("name").toString(), slot.toObject().value("startedAt").toDouble());
  EXPECT_EQ(qint64(written.value("early")), nineteenMinutesAgo);
  EXPECT_GE(qint64(written.value("none")), now.addSecs(-1).toMSecsSinceEpoch());

  auto again = makeStore();
  restore(*again);
  EXPECT_EQ(named(*again, "early")->startedAt().toMSecsSinceEpoch(), nineteenMinutesAgo) << "kept across relaunches";
  EXPECT_EQ(named(*again, "none")->startedAt().toMSecsSinceEpoch(), qint64(written.value("none")));
}

// The selection points at a restored card once git has answered: the card focused meanwhile when
// it is one, else the first restored card; a card opened before the restore is none of them.
TEST_F(StoreRestoreTest, TheSelectionFollowsARestoredCardOnceTheFoldersAreProjects) {
  const QString api = folder("api");
  const QString web = folder("web");
  const QString early = folder("early");
  const struct {
    const char* what;
    const char* focused;  // the restored card focused before the answers land, if any
    QString selected;
  } cases[] = {{"nothing focused", nullptr, api}, {"web focused", "web-card", web}};
  for (const auto& c : cases) {
    WorkspaceStore& workspaces = stores().workspaces;
    workspaces.focusSession(std::nullopt);
    workspaces.selectProject(std::nullopt);
    writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "api-card"}, {"program", "shell"}},
                                       QJsonObject{{"cwd", web}, {"name", "web-card"}, {"program", "shell"}}}}});
    auto store = makeStore();
    ASSERT_NE(openShell(*store, early), nullptr) << c.what;
    restore(*store);
    if (c.focused) workspaces.focusSession(named(*store, QString::fromLatin1(c.focused))->id());
    ASSERT_TRUE(testenv::waitUntil([&] {
      const std::optional<AppWorkspace> active = workspaces.active();
      return active && active->selectedWorktreePath;
    })) << c.what;
    EXPECT_EQ(workspaces.active()->selectedWorktreePath, Paths::canonical(c.selected)) << c.what;
  }
}

// What a restored agent card resumes when it wakes, by what is on disk then. A fork written before
// its first turn (after it paired with its own session, or before, as older files hold it) has no
// transcript of its own (an interactive fork's agent writes it at that turn): it makes its own
// session from its parent and resumes that, rather than starting blank. Once its own transcript
// exists it resumes itself; with neither, it starts a new session and says so.
TEST_F(StoreRestoreTest, AWakingForkResumesItselfOnceItHasATranscriptElseForksItsParentAgain) {
  struct Row {
    const char* name;
    QJsonObject stored;         // the slot's keys besides cwd and name
    QStringList transcripts;    // the sessions whose transcript is on disk
    std::optional<QString> resume;  // resumed as it is
    const char* madeFrom;       // else: resumed as a session made from this one
    bool toldGone;
  };
  const Row rows[] = {
      {"pending", {{"resume", "p-own"}, {"forkParent", "p-parent"}}, {"p-parent"}, std::nullopt, "p-parent", false},
      {"own", {{"resume", "o-own"}, {"forkParent", "o-parent"}}, {"o-own", "o-parent"}, "o-own", nullptr, false},
      {"own-parent-gone", {{"resume", "g-own"}, {"forkParent", "g-parent"}}, {"g-own"}, "g-own", nullptr, false},
      {"both-gone", {{"resume", "b-own"}, {"forkParent", "b-parent"}}, {}, std::nullopt, nullptr, true},
      {"unpaired", {{"resume", "u-parent"}, {"forkFromResume", true}}, {"u-parent"}, std::nullopt, "u-parent", false},
      {"unpaired-parent-gone", {{"resume", "n-parent"}, {"forkFromResume", true}, {"forkParent", "n-parent"}}, {},
       std::nullopt, nullptr, true},
  };
  QJsonArray slots;
  for (const Row& row : rows) {
    const QString cwd = folder(QString::fromLatin1(row.name));
    for (const QString& id : row.transcripts) writeTranscript(cwd, id);
    QJsonObject slot = row.stored;
    slot.insert("cwd", cwd);
    slot.insert("name", QString::fromLatin1(row.name));
    slots.append(slot);
  }
  writeCockpit({{"slots", slots}});
  auto store = makeStore();
  restore(*store);
  ToastLog toasts;
  const QString gone = localized(QStringLiteral("Cockpit Resume Gone"));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CockpitSession* card = named(*store, QString::fromLatin1(row.name));
    ASSERT_NE(card, nullptr);
    const qsizetype toldBefore = toasts.messages.count(gone);
    store->restore().wakeIfNeeded(card->id());
    ASSERT_TRUE(waitForAgent(*card));
    const Resumed resumed = resumedBy(*card);
    EXPECT_FALSE(resumed.fork);
    if (row.madeFrom) {
      EXPECT_EQ(madeFrom(resumed.session).source, QString::fromLatin1(row.madeFrom)) << resumed.session.toStdString();
      EXPECT_FALSE(card->forkParentSessionId()) << "a fork with a session of its own has no parent to come back to";
    } else {
      EXPECT_EQ(resumed.session.isEmpty() ? std::nullopt : std::optional(resumed.session), row.resume);
    }
    EXPECT_TRUE(testenv::waitUntil([&] { return toasts.messages.count(gone) == toldBefore + (row.toldGone ? 1 : 0); },
                                   std::chrono::seconds(5)))
        << toasts.messages.join('\n').toStdString();
  }
}
