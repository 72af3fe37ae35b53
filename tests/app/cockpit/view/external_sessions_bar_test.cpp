// The outside-sessions bar over a real store: agent sessions run as real processes with session
// files of their own, their host found through an injected window list, and the chips' copy,
// reveal and fork as a user clicks them.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSettings>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

#include "app/cockpit/store_fixture.h"
#include "card/cockpit_session.h"
#include "cockpit/external_session_chip.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/external_session_chip_view.h"
#include "cockpit/view/external_sessions_bar.h"
#include "groups/conflict_detector.h"
#include "groups/conflict_state.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"
#include "kit/theme.h"
#include "kit/widgets/icon_button.h"
#include "live/session_host_finder.h"
#include "support/toast_watch.h"
#include "support/view_stores.h"
#include "vault/env_redactor.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"

namespace {

class ExternalSessionsBarTest : public StoreFixture {
 protected:
  void TearDown() override {
    SessionHostFinder::setWindowOwners([] { return QHash<qint32, QString>{}; });
    SessionHostFinder::setActivator([](qint32) { return false; });
    EnvRedactor::updateSecrets({});
    StoreFixture::TearDown();
  }
  ToastWatch toasts;
  TestViewStores viewStores;
};

TEST_F(ExternalSessionsBarTest, AppearsWithTheFirstOutsideSessionAndForksIt) {
  // The test process is the sleep's parent: it stands for the terminal application.
  const qint32 terminal = qint32(::getpid());
  SessionHostFinder::setWindowOwners([terminal] { return QHash<qint32, QString>{{terminal, QStringLiteral("Fake Term")}}; });
  QList<qint32> activated;
  SessionHostFinder::setActivator([&](qint32 pid) {
    activated.append(pid);
    return true;
  });
  auto store = makeStore();
  restore(*store);
  QWidget window;
  window.resize(900, 120);
  auto& bar = *new ExternalSessionsBar(store.get(), viewStores.conflicts, false, &window);
  window.show();
  EXPECT_TRUE(bar.isHidden()) << "no outside session: no bar, not even its header";

  const QString repo = folder("repo");
  EnvRedactor::updateSecrets({QStringLiteral("hunter2-secret-token")});
  const QString hostile = QString::fromUtf8("evil\u202Ename\nline two hunter2-secret-token ") + QString(10000, 'x');
  startOutside(QStringLiteral("s-out"), repo, hostile, 0, true);
  ASSERT_TRUE(tickUntil(*store, [&] { return store->live().externalSessions().size() == 1; }));
  ASSERT_TRUE(eventually([&] { return !bar.isHidden(); }));
  EXPECT_EQ(bar.headerLabel()->text(), "Outside the cockpit (1)");
  EXPECT_TRUE(bar.chipRow()->isHidden()) << "collapsed: only the header";

  bool toldExpanded = false;
  QObject::connect(&bar, &ExternalSessionsBar::expandedChanged, [&](bool on) { toldExpanded = on; });
  QTest::mouseClick(bar.header(), Qt::LeftButton);
  EXPECT_TRUE(toldExpanded);
  ASSERT_EQ(bar.chips().size(), 1);
  ExternalSessionChipView* chip = bar.chips().first();
  const QString shown = chip->nameLabel()->text();
  EXPECT_FALSE(shown.contains('\n') || shown.contains(QChar(0x202E))) << "one plain line";
  EXPECT_EQ(chip->nameLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(chip->secondLabel()->text(), "Fake Term");
  EXPECT_FALSE(chip->revealButton()->isHidden());
  EXPECT_FALSE(chip->copyButton()->isHidden());
  EXPECT_FALSE(chip->forkButton()->isEnabled()) << "no transcript yet";

  QTest::mouseClick(chip->copyButton(), Qt::LeftButton);
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_FALSE(copied.contains("hunter2-secret-token")) << "the copy holds the redacted name";
  EXPECT_TRUE(copied.startsWith(QString::fromUtf8("evil\u202Ename\nline two ") + EnvRedactor::mask()));
  QTest::mouseClick(chip->revealButton(), Qt::LeftButton);
  EXPECT_EQ(activated, QList<qint32>{terminal});

  // The fork button is disabled without a transcript; with one, the fork opens a card first.
  QTest::mouseClick(chip->forkButton(), Qt::LeftButton);
  EXPECT_EQ(store->registry().sessions().size(), 0);
  writeTranscript(repo, QStringLiteral("s-out"));
  Q_EMIT store->live().liveSessionsChanged();
  ASSERT_TRUE(eventually([&] { return bar.chips().value(0) && bar.chips().value(0)->forkButton()->isEnabled(); }));
  QTest::mouseClick(bar.chips().first()->forkButton(), Qt::LeftButton);
  ASSERT_EQ(store->registry().sessions().size(), 1);
  CockpitSession* fork = store->registry().sessions().first();
  ASSERT_TRUE(waitForAgent(*fork));
  // It runs on a session of its own, made from the outside one.
  const Resumed resumed = resumedBy(*fork);
  EXPECT_FALSE(resumed.fork);
  EXPECT_EQ(madeFrom(resumed.session).source, QStringLiteral("s-out"));
  EXPECT_TRUE(toasts.waitFor(QStringLiteral("Forked %1 into a new card").arg(EnvRedactor::redact(hostile))));
  EXPECT_EQ(outside.front()->state(), QProcess::Running) << "the outside session keeps running";

  // The last outside session gone: the bar goes.
  ::kill(pid_t(outside.front()->processId()), SIGKILL);
  outside.front()->waitForFinished();
  ASSERT_TRUE(tickUntil(*store, [&] { return store->live().externalSessions().isEmpty(); }));
  EXPECT_TRUE(eventually([&] { return bar.isHidden(); }));
}

TEST_F(ExternalSessionsBarTest, TheCockpitViewKeepsTheExpandedFlagInItsSetting) {
  auto store = makeStore();
  restore(*store);
  {
    CockpitView view(store.get(), viewStores.cockpit(), std::nullopt, false);
    ASSERT_NE(view.othersBar(), nullptr);
    EXPECT_FALSE(view.othersBar()->expanded()) << "collapsed by default";
    view.othersBar()->setExpanded(true);
  }
  EXPECT_TRUE(SettingsValues::readBool(QSettings(), CockpitView::kShowOthersKey, false));
  CockpitView again(store.get(), viewStores.cockpit(), std::nullopt, false);
  EXPECT_TRUE(again.othersBar()->expanded());
}

// The chips count the conflicts of the detector handed in, after each of its passes; what the
// app's shared detector holds is not this bar's.
TEST_F(ExternalSessionsBarTest, TheChipsCountTheConflictsOfTheHandedInDetector) {
  auto store = makeStore();
  restore(*store);
  QWidget window;
  auto& bar = *new ExternalSessionsBar(store.get(), viewStores.conflicts, true, &window);
  window.show();
  startOutside(QStringLiteral("s-out"), folder("repo"), QStringLiteral("outside"), 0, true);
  ASSERT_TRUE(tickUntil(*store, [&] { return store->live().externalSessions().size() == 1; }));
  ASSERT_TRUE(eventually([&] { return bar.chips().size() == 1; }));

  FileConflict conflict;
  conflict.path = folder("repo") + QStringLiteral("/main.cpp");
  conflict.participants = {{QStringLiteral("s-out"), FileConflict::Evidence::transcript},
                           {QStringLiteral("s-other"), FileConflict::Evidence::transcript}};
  ConflictDetector::shared().setState({conflict}, 1, 1, 0, {});
  const auto clearShared = qScopeGuard([] { ConflictDetector::shared().setState({}, 0, 0, 0, {}); });
  Q_EMIT ConflictDetector::shared().refreshed();
  bar.refresh();
  EXPECT_EQ(bar.chips().first()->chip().conflicts, 0) << "the shared detector's conflicts";
  EXPECT_TRUE(bar.chips().first()->conflictMark()->isHidden());

  viewStores.conflicts.setState({conflict}, 1, 1, 0, {});
  Q_EMIT viewStores.conflicts.refreshed();
  ASSERT_TRUE(eventually([&] { return bar.chips().first()->chip().conflicts == 1; }));
  EXPECT_FALSE(bar.chips().first()->conflictMark()->isHidden());
}

TEST(ExternalSessionChip, StateColourGroupColourAndHelp) {
  LiveSession live;
  live.cwd = QStringLiteral("/src/api");
  QColor faint = Theme::Colors::textTertiary();
  faint.setAlphaF(faint.alphaF() * 0.5);
  struct StateCase {
    const char* name;
    std::optional<QString> needs;
    std::optional<LiveSession::Tempo> tempo;
    std::optional<LiveSession::Status> status;
    QColor expected;
  };
  const QList<StateCase> states = {
      {"needs wins over active", QStringLiteral("input"), LiveSession::Tempo::active, std::nullopt, Theme::Colors::cancel()},
      {"blocked", std::nullopt, LiveSession::Tempo::blocked, LiveSession::Status::busy, Theme::Colors::cancel()},
      {"active", std::nullopt, LiveSession::Tempo::active, LiveSession::Status::idle, Theme::Colors::allow()},
      {"busy", std::nullopt, std::nullopt, LiveSession::Status::busy, Theme::Colors::allow()},
      {"idle", std::nullopt, LiveSession::Tempo::idle, LiveSession::Status::waiting, faint},
      {"nothing", std::nullopt, std::nullopt, std::nullopt, faint},
  };
  for (const StateCase& c : states) {
    live.needs = c.needs;
    live.tempo = c.tempo;
    live.status = c.status;
    EXPECT_EQ(ExternalSessionChip::stateColor(live), c.expected) << c.name;
  }

  ExternalSessionChip chip;
  chip.live = live;
  struct GroupCase {
    std::optional<QString> hex;
    std::optional<QColor> expected;
  };
  const QList<GroupCase> colours = {{QStringLiteral("FF8800"), QColor(255, 136, 0)},
                                    {QStringLiteral("#FF8800"), std::nullopt},
                                    {QStringLiteral("GGGGGG"), std::nullopt},
                                    {QStringLiteral("1FFFFFFFF"), std::nullopt},
                                    {QString(), std::nullopt},
                                    {std::nullopt, std::nullopt}};
  WorkGroupStore groups(QDir::temp().filePath("chip-groups-" + QUuid::createUuid().toString(QUuid::Id128)));
  ConflictState noConflicts;
  auto store = std::make_unique<CockpitStore>();
  for (const GroupCase& c : colours) {
    WorkGroup group{QStringLiteral("g"), QStringLiteral("Team")};
    group.colorHex = c.hex;
    group.sessionIds = {QStringLiteral("s-1")};
    groups.setGroups({group});
    live.sessionId = QStringLiteral("s-1");
    const ExternalSessionChip made = ExternalSessionChip::make(live, std::nullopt, groups, noConflicts);
    EXPECT_EQ(made.groupColor, c.expected) << c.hex.value_or("none").toStdString();
    EXPECT_EQ(made.dotColor(), c.expected.value_or(faint)) << "no colour: the state colour";
  }
  EXPECT_EQ(ExternalSessionChip::nameOf(live), "api") << "no name: the folder";

  live.detail = QStringLiteral("editing main.cpp");
  const QStringList help = ExternalSessionChip::helpText(live, 2, SessionHost{QStringLiteral("Term"), 7, 1}).split('\n');
  EXPECT_EQ(help, (QStringList{"/src/api", "Running in Term", "editing main.cpp", "2 conflicts", "Its terminal is not in the cockpit"}));
  live.detail = QString();
  EXPECT_EQ(ExternalSessionChip::helpText(live, 0, std::nullopt).split('\n').size(), 2);
}

}  // namespace

// Every store tick presents each chip again: the same facts set nothing, a change or a new
// interface language draws the chip anew.
TEST(ExternalSessionChipViewTest, AQuietTickSetsNothingAndALanguageSwitchDrawsAgain) {
  ExternalSessionChipView view(nullptr);
  ExternalSessionChip chip;
  chip.displayName = QStringLiteral("first");
  chip.secondLine = QStringLiteral("Fake Term");
  EXPECT_TRUE(view.present(chip));
  EXPECT_FALSE(view.present(chip)) << "the same facts: nothing set";
  chip.displayName = QStringLiteral("second");
  EXPECT_TRUE(view.present(chip));
  EXPECT_EQ(view.nameLabel()->text(), "second");
  LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese);
  EXPECT_TRUE(view.present(chip)) << "its texts follow the new language";
  LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  EXPECT_TRUE(view.present(chip));
}
