// The card at each width class: which header and footer items show, and what the overflow menu
// of a narrow card holds.
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/card_name_label.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "card_view_fixture.h"
#include "cockpit/card_view_parts.h"

namespace {

QStringList menuTexts(QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions()) texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
  return texts;
}

}  // namespace

class CardWidthsTest : public CardViewFixture {};

TEST_F(CardWidthsTest, HeaderAndFooterItemsFollowTheWidthClass) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("shellw"));
  ASSERT_TRUE(shell);
  CockpitStoreProbe::setSamples(*store, {{shell->id(), ProcessSample{50 * 1048576ull, 0.25}}});
  LiveTotals totals;
  totals.working = 120;
  CockpitStoreProbe::setTimes(*store, {{shell->id(), totals}});
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.resize(700, 400);
  card.show();

  struct Row {
    std::optional<double> width;
    QStringList header;
    QStringList footer;
    bool iconOnly;
  };
  const QStringList wideHeader{"checkbox", "star", "name", "rename", "scratchpad", "focus", "close"};
  const QStringList narrowHeader{"checkbox", "name", "scratchpad", "overflow", "focus", "close"};
  const QStringList tinyHeader{"checkbox", "name", "overflow", "focus", "close"};
  const QStringList fullFooter{"badge:terminal", "time", "usage"};
  const QStringList tinyFooter{"badge:terminal"};
  const QList<Row> rows{
      {std::nullopt, wideHeader, fullFooter, false},
      {475, wideHeader, fullFooter, false},
      {474, narrowHeader, fullFooter, false},
      {300, narrowHeader, fullFooter, false},
      {299.5, tinyHeader, tinyFooter, true},
      {299, tinyHeader, tinyFooter, true},
  };
  for (const Row& row : rows) {
    card.setProposedSize(row.width, row.width ? std::optional<double>(400) : std::nullopt);
    card.flush();
    const QString at = row.width ? QString::number(*row.width) : QStringLiteral("absent");
    EXPECT_EQ(card.header()->shownItems(), row.header) << at.toStdString();
    EXPECT_EQ(card.footer()->shownItems(), row.footer) << at.toStdString();
    EXPECT_EQ(card.footer()->badges().first().symbol, QStringLiteral("terminal"));
  }

  // An unpaired agent: icon, no star or rename before its live session, the bell and the link
  // strip; the state, the context and cache bars until the card is tiny.
  CockpitSession* agent = openAgent(*store, QStringLiteral("agentw"));
  ASSERT_TRUE(agent);
  CockpitCardView agentCard(agent, CardViewParts::of(*store));
  agentCard.resize(700, 400);
  agentCard.show();
  const QList<std::tuple<std::optional<double>, QStringList, QStringList>> agentRows{
      {std::nullopt, {"icon", "checkbox", "name", "bell", "scratchpad", "links", "focus", "close"}, {"badge:sparkle", "state", "context", "cache"}},
      {474, {"icon", "checkbox", "name", "bell", "scratchpad", "overflow", "focus", "close"}, {"badge:sparkle", "state", "context", "cache"}},
      {299.5, {"icon", "checkbox", "name", "overflow", "focus", "close"}, {"badge:sparkle", "state"}},
  };
  for (const auto& [width, header, footer] : agentRows) {
    agentCard.setProposedSize(width, width ? std::optional<double>(400) : std::nullopt);
    agentCard.flush();
    EXPECT_EQ(agentCard.header()->shownItems(), header) << width.value_or(-1);
    EXPECT_EQ(agentCard.footer()->shownItems(), footer) << width.value_or(-1);
  }
}

TEST_F(CardWidthsTest, NarrowCardsOfferFavouriteRenameAndSleepInTheirMenu) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("menushell"));
  CockpitSession* agent = openAgent(*store, QStringLiteral("menuagent"));
  ASSERT_TRUE(shell && agent);
  CockpitCardView shellCard(shell, CardViewParts::of(*store));
  CockpitCardView agentCard(agent, CardViewParts::of(*store));
  shellCard.setProposedSize(400, 300);
  agentCard.setProposedSize(400, 300);
  shellCard.flush();
  agentCard.flush();

  std::unique_ptr<QMenu> shellMenu(shellCard.header()->buildOverflowMenu(nullptr));
  EXPECT_EQ(menuTexts(*shellMenu),
            (QStringList{"Add to favourites", "Rename the terminal", "---", "---", "Put the terminal to sleep"}));
  std::unique_ptr<QMenu> agentMenu(agentCard.header()->buildOverflowMenu(nullptr));
  EXPECT_EQ(menuTexts(*agentMenu), (QStringList{"Input from", "Output to", "---", "Put the session to sleep"}));

  // The rename item opens the header's field on a narrow card.
  shellMenu->actions().at(1)->trigger();
  EXPECT_TRUE(shellCard.header()->renaming());
  EXPECT_FALSE(shellCard.header()->renameField()->isHidden());

  // The favourite item toggles the key, and the menu says so.
  shellMenu->actions().at(0)->trigger();
  std::unique_ptr<QMenu> again(shellCard.header()->buildOverflowMenu(nullptr));
  EXPECT_EQ(again->actions().at(0)->text(), QStringLiteral("Remove from favourites"));

  // The sleep item puts the card to sleep at once, and a sleeping card has no sleep item.
  agentMenu->actions().at(3)->trigger();
  ASSERT_TRUE(eventually([&] { return agent->isDeferred(); }));
  std::unique_ptr<QMenu> asleep(agentCard.header()->buildOverflowMenu(nullptr));
  EXPECT_EQ(menuTexts(*asleep), (QStringList{"Input from", "Output to"}));
}

