#include "cockpit/cockpit_picker_entries.h"

#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "kit/theme.h"
#include "store_fixture.h"

namespace {

class CockpitPickerEntriesTest : public StoreFixture {
 protected:
  void TearDown() override {
    stores().groups.setGroups({});
    StoreFixture::TearDown();
  }
  // An unstarted card in $HOME/w/<folderName> in the given state, listed first.
  CockpitSession* card(CockpitStore& store, const QString& name, const QString& folderName,
                       CockpitSession::State state = CockpitSession::State::running(),
                       CockpitSession::Program program = CockpitSession::Program::agent()) {
    CockpitSession::Creation creation;
    creation.cwd = folder(folderName);
    creation.name = name;
    creation.program = program;
    CockpitSession* made = addCard(store, creation, false);
    made->setState(state);
    return made;
  }
  static LiveSession live(const QString& sessionId, std::optional<LiveSession::Status> status = std::nullopt) {
    LiveSession session;
    session.sessionId = sessionId;
    session.status = status;
    return session;
  }
};

TEST_F(CockpitPickerEntriesTest, GroupsComeFirstThenRunningCardsNumberedWithoutGaps) {
  auto store = makeStore();
  // Listed last-first: the store shows b, exited, starting, a.
  CockpitSession* a = card(*store, QStringLiteral("a"), QStringLiteral("alpha"));
  CockpitSession* starting = card(*store, QStringLiteral("starting"), QStringLiteral("s"), CockpitSession::State::starting());
  CockpitSession* exited = card(*store, QStringLiteral("exited"), QStringLiteral("e"), CockpitSession::State::exited(0));
  CockpitSession* b = card(*store, QStringLiteral("b"), QStringLiteral("beta"));
  CockpitStoreProbe::setResolved(*store, {{a->id(), live(QStringLiteral("s-a"))},
                                          {starting->id(), live(QStringLiteral("s-start"))},
                                          {exited->id(), live(QStringLiteral("s-exit"))},
                                          {b->id(), live(QStringLiteral("s-b"))}});
  // Three members listed, one running card among them: the starting and exited cards do not count.
  store->userStores().groups.setGroups(
      {WorkGroup{.id = QStringLiteral("api-team"),
                 .name = QStringLiteral("API team"),
                 .colorHex = QStringLiteral("E08C6B"),
                 .sessionIds = {QStringLiteral("s-a"), QStringLiteral("s-start"), QStringLiteral("s-exit")}},
       WorkGroup{.id = QStringLiteral("idle"), .name = QStringLiteral("idle"), .sessionIds = {QStringLiteral("s-none")}}});

  const QList<CockpitPickerEntry> entries = CockpitPickerEntries::build(*store);
  ASSERT_EQ(entries.size(), 3);
  const CockpitPickerEntry& group = entries[0];
  EXPECT_EQ(group.id, QStringLiteral("group:api-team"));
  EXPECT_EQ(group.destination, SendDestination::group(QStringLiteral("api-team")));
  EXPECT_EQ(group.number, 1);
  EXPECT_TRUE(group.isGroup);
  EXPECT_EQ(group.title, QStringLiteral("API team"));
  EXPECT_EQ(group.missing, 2);
  EXPECT_EQ(group.subtitle, QStringLiteral("1 of 3 members running"));
  EXPECT_EQ(group.statusLabel, QStringLiteral("1 running"));
  ASSERT_TRUE(group.accent);
  EXPECT_EQ(*group.accent, QColor(224, 140, 107));
  EXPECT_EQ(group.statusColor, QColor(224, 140, 107));

  // The grouped card appears again on its own, with its group's colour.
  EXPECT_EQ(entries[1].id, QStringLiteral("session:") + b->id().toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(entries[1].number, 2);
  EXPECT_FALSE(entries[1].accent);
  EXPECT_EQ(entries[1].subtitle, QStringLiteral("beta"));
  EXPECT_EQ(entries[2].destination, SendDestination::session(a->id()));
  EXPECT_EQ(entries[2].number, 3);
  EXPECT_EQ(entries[2].missing, 0);
  EXPECT_FALSE(entries[2].isGroup);
  ASSERT_TRUE(entries[2].accent);
  EXPECT_EQ(*entries[2].accent, QColor(224, 140, 107));
}

TEST_F(CockpitPickerEntriesTest, GroupColourTextsThatDoNotParseGiveNoAccent) {
  auto store = makeStore();
  CockpitSession* a = card(*store, QStringLiteral("a"), QStringLiteral("alpha"));
  CockpitStoreProbe::setResolved(*store, {{a->id(), live(QStringLiteral("s-a"))}});
  for (const std::optional<QString>& hex : {std::optional<QString>(), std::optional<QString>(QStringLiteral("#E08C6B")),
                                            std::optional<QString>(QStringLiteral("0xE08C6B")),
                                            std::optional<QString>(QStringLiteral(" E08C6B")),
                                            std::optional<QString>(QString())}) {
    SCOPED_TRACE(hex.value_or(QStringLiteral("(none)")).toStdString());
    store->userStores().groups.setGroups(
        {WorkGroup{.id = QStringLiteral("g"), .name = QStringLiteral("g"), .colorHex = hex, .sessionIds = {QStringLiteral("s-a")}}});
    const QList<CockpitPickerEntry> entries = CockpitPickerEntries::build(*store);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries[0].accent);
    EXPECT_EQ(entries[0].statusColor, Theme::Colors::always());
    EXPECT_FALSE(entries[1].accent);
    EXPECT_EQ(entries[0].missing, 0);
  }
}

TEST_F(CockpitPickerEntriesTest, StatusAndTitleFollowTheLiveSession) {
  auto store = makeStore();
  struct Row {
    const char* name;
    std::optional<LiveSession> live;
    CockpitSession::Program program;
    const char* label;
    Theme::DynamicColor color;
  };
  LiveSession named = live(QStringLiteral("s-named"), LiveSession::Status::idle);
  named.name = QStringLiteral("live name");
  const QList<Row> rows{
      {"unmatched", std::nullopt, CockpitSession::Program::agent(), "Starting", Theme::Colors::cancel},
      {"silent", live(QStringLiteral("s1")), CockpitSession::Program::agent(), "Starting", Theme::Colors::cancel},
      {"busy", live(QStringLiteral("s2"), LiveSession::Status::busy), CockpitSession::Program::agent(), "Working", Theme::Colors::allow},
      {"waiting", live(QStringLiteral("s3"), LiveSession::Status::waiting), CockpitSession::Program::agent(), "Waiting", Theme::Colors::always},
      {"idle", named, CockpitSession::Program::agent(), "Idle", Theme::Colors::textTertiary},
      {"shell-status", live(QStringLiteral("s5"), LiveSession::Status::shell), CockpitSession::Program::agent(), "Idle", Theme::Colors::textTertiary},
      // A running shell never gets a live session: it reads as idle, not as starting forever.
      {"shell", std::nullopt, CockpitSession::Program::shell(), "Idle", Theme::Colors::textTertiary},
  };
  QHash<QUuid, LiveSession> resolved;
  QList<CockpitSession*> cards;
  for (const Row& row : rows) {
    CockpitSession* made = card(*store, QString::fromLatin1(row.name), QString::fromLatin1(row.name),
                                CockpitSession::State::running(), row.program);
    if (row.live) resolved.insert(made->id(), *row.live);
    cards.append(made);  // in row order
  }
  CockpitStoreProbe::setResolved(*store, resolved);
  CockpitStoreProbe::setTitles(*store, {{cards[1]->id(), QStringLiteral("From the transcript")}});
  const QList<CockpitPickerEntry> entries = CockpitPickerEntries::build(*store);
  ASSERT_EQ(entries.size(), rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    // Listed last-first, so entry i is the card of the row from the end.
    const Row& row = rows[rows.size() - 1 - i];
    EXPECT_EQ(entries[i].statusLabel, QString::fromLatin1(row.label)) << row.name;
    EXPECT_EQ(entries[i].statusColor, row.color()) << row.name;
  }
  // Title: the transcript's, else the live session's name, else the requested name.
  EXPECT_EQ(entries[rows.size() - 1 - 1].title, QStringLiteral("From the transcript"));
  EXPECT_EQ(entries[rows.size() - 1 - 4].title, QStringLiteral("live name"));
  EXPECT_EQ(entries[rows.size() - 1 - 0].title, QStringLiteral("unmatched"));
}

TEST_F(CockpitPickerEntriesTest, NothingRunningGivesNoEntry) {
  auto store = makeStore();
  card(*store, QStringLiteral("a"), QStringLiteral("a"), CockpitSession::State::exited(1));
  store->userStores().groups.setGroups({WorkGroup{.id = QStringLiteral("g"), .name = QStringLiteral("g")}});
  EXPECT_TRUE(CockpitPickerEntries::build(*store).isEmpty());
}

}  // namespace
