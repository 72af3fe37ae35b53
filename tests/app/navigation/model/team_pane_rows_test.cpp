// The choices and texts behind the favourites and teams panes: what a favourite click does for
// each state of its cards and transcript, when two team row looks count as equal (never while
// one is being edited), and the team and member hints with the home folder shortened only on a
// whole path component.
#include <gtest/gtest.h>

#include "groups/work_group.h"
#include "kit/localization_manager.h"
#include "navigation/model/panes/favorite_open_choice.h"
#include "navigation/model/panes/team_row_look.h"

namespace {

using Kind = FavoriteOpenChoice::Kind;

NavigatorRow favoriteRow(bool shell, std::optional<QString> key, std::optional<QString> cwd) {
  NavigatorRow row;
  row.id = QStringLiteral("fav:x");
  row.kind = NavigatorRowKind::favoriteItem;
  row.title = QStringLiteral("stored name");
  row.favoriteIsShell = shell;
  row.favoriteKey = std::move(key);
  row.favoriteCwd = std::move(cwd);
  return row;
}

struct ChoiceCase {
  const char* name;
  bool shell;
  bool hasKey;
  bool hasCwd;
  bool matched;
  bool resuming;
  bool canResume;
  Kind expected;
  int cardExpected;  // 0 none, 1 the matched card, 2 the resuming card
};

TEST(FavoriteOpenChoiceTest, EachStateOfCardsAndTranscriptGivesItsAction) {
  const QUuid matchedCard = QUuid::createUuid();
  const QUuid resumingCard = QUuid::createUuid();
  const ChoiceCase cases[] = {
      {"no folder does nothing", false, true, false, true, false, true, Kind::nothing, 0},
      {"shell without folder does nothing", true, true, false, true, false, true, Kind::nothing, 0},
      {"shell open in its matched card focuses it", true, true, true, true, false, false, Kind::focus, 1},
      {"shell without a card starts a shell", true, true, true, false, true, false, Kind::openShell, 0},
      {"agent without key does nothing", false, false, true, true, false, true, Kind::nothing, 0},
      {"agent open focuses its card", false, true, true, true, true, true, Kind::focus, 1},
      {"agent being resumed focuses that card", false, true, true, false, true, true, Kind::focus, 2},
      {"agent with a transcript resumes", false, true, true, false, false, true, Kind::resume, 0},
      {"agent without a transcript is refused", false, true, true, false, false, false, Kind::notResumable, 0},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    const FavoriteOpenChoice choice = FavoriteOpenChoice::of(
        favoriteRow(c.shell, c.hasKey ? std::optional<QString>(QStringLiteral("sid")) : std::nullopt,
                    c.hasCwd ? std::optional<QString>(QStringLiteral("/w")) : std::nullopt),
        c.matched ? std::optional<QUuid>(matchedCard) : std::nullopt,
        c.resuming ? std::optional<QUuid>(resumingCard) : std::nullopt, [&] {
          ++asked;
          return c.canResume;
        });
    EXPECT_EQ(choice.kind, c.expected);
    const std::optional<QUuid> card =
        c.cardExpected == 1 ? std::optional<QUuid>(matchedCard)
                            : c.cardExpected == 2 ? std::optional<QUuid>(resumingCard) : std::nullopt;
    EXPECT_EQ(choice.cardId, card);
    // The transcript is looked for only when no card holds the session.
    if (c.expected == Kind::focus || c.expected == Kind::nothing || c.shell) {
      EXPECT_EQ(asked, 0);
    }
  }
}

TEST(TeamRowLookTest, EqualLooksAreEqualUntilOneIsEdited) {
  TeamRowLook base;
  base.row.id = QStringLiteral("team:a");
  base.row.title = QStringLiteral("Alpha");
  base.colorHex = QStringLiteral("C46FB8");
  base.hint = QStringLiteral("2 members");
  EXPECT_EQ(base, base);

  struct Change {
    const char* name;
    void (*apply)(TeamRowLook&);
  };
  const Change changes[] = {
      {"renaming", [](TeamRowLook& l) { l.isRenaming = true; }},
      {"picking a colour", [](TeamRowLook& l) { l.isColorPicking = true; }},
      {"another title", [](TeamRowLook& l) { l.row.title = QStringLiteral("Beta"); }},
      {"another colour", [](TeamRowLook& l) { l.colorHex.reset(); }},
      {"another hint", [](TeamRowLook& l) { l.hint = QStringLiteral("3 members"); }},
      {"expanded", [](TeamRowLook& l) { l.expanded = true; }},
      {"under a drag", [](TeamRowLook& l) { l.isDropTarget = true; }},
      {"folders", [](TeamRowLook& l) { l.hasWorkspaces = true; }},
      {"across repositories", [](TeamRowLook& l) { l.crossProject = true; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TeamRowLook other = base;
    change.apply(other);
    EXPECT_FALSE(other == base);
    EXPECT_FALSE(base == other);
  }
  TeamRowLook renaming = base;
  renaming.isRenaming = true;
  EXPECT_FALSE(renaming == renaming);  // a row being renamed is never taken as unchanged
}

TEST(TeamRowLookTest, TeamHintSaysCountAndScope) {
  EXPECT_EQ(TeamRowLook::teamHint(std::nullopt, false, 3), QString());
  WorkGroup team;
  team.id = QStringLiteral("a");
  team.name = QStringLiteral("Alpha");
  const QString count = localizedFormat(QStringLiteral("Teams Member Count"), {QStringLiteral("0")});
  EXPECT_NE(count, QStringLiteral("Teams Member Count"));  // the text is in the tables
  EXPECT_EQ(TeamRowLook::teamHint(team, true, 0), count + u'\n' + localized(QStringLiteral("Teams Empty Hint")));
  team.workspaces = {QStringLiteral("/w/a")};
  EXPECT_EQ(TeamRowLook::teamHint(team, false, 0), count + u'\n' + localized(QStringLiteral("Teams Single Project")));
  EXPECT_EQ(TeamRowLook::teamHint(team, true, 0), count + u'\n' + localized(QStringLiteral("Teams Cross Project")));
  EXPECT_TRUE(TeamRowLook::teamHint(team, true, 12).contains(QStringLiteral("12")));
}

TEST(TeamRowLookTest, MemberHintShortensTheHomeOnlyOnAWholeComponent) {
  const QByteArray saved = qgetenv("HOME");
  qputenv("HOME", "/home/al");
  const QString live = localized(QStringLiteral("Teams Member Live"));
  const QString idle = localized(QStringLiteral("Teams Member Inactive"));
  struct Case {
    std::optional<QString> cwd;
    bool live;
    QString expected;
  };
  const Case cases[] = {
      {QStringLiteral("/home/al/src/x"), true, QStringLiteral("~/src/x\n") + live},
      {QStringLiteral("/home/al"), false, QStringLiteral("~\n") + idle},
      {QStringLiteral("/home/alice/x"), false, QStringLiteral("/home/alice/x\n") + idle},
      {QStringLiteral("/mnt/disk/x"), true, QStringLiteral("/mnt/disk/x\n") + live},
      {std::nullopt, true, live},
  };
  for (const Case& c : cases) {
    NavigatorRow member;
    member.kind = NavigatorRowKind::teamMember;
    member.memberCwd = c.cwd;
    member.memberIsLive = c.live;
    EXPECT_EQ(TeamRowLook::memberHint(member), c.expected) << c.cwd.value_or(QStringLiteral("(none)")).toStdString();
  }
  NavigatorRow favorite;
  favorite.subtitle = QStringLiteral("/home/alice/x");
  EXPECT_EQ(TeamRowLook::favoriteFolder(favorite), QStringLiteral("/home/alice/x"));
  favorite.subtitle = QStringLiteral("/home/al/x");
  EXPECT_EQ(TeamRowLook::favoriteFolder(favorite), QStringLiteral("~/x"));
  qputenv("HOME", saved);
}

}  // namespace
