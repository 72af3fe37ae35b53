// A card widget and the session float over a session that outlives the cockpit's model: once the
// model's parts are gone, every refresh, click and open does nothing (and reaches no freed part:
// the sanitizers fail the run otherwise).
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

#include "actuation/global_hot_keys.h"
#include "card/cockpit_session.h"
#include "card/view/card_scratchpad.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_header.h"
#include "card/view/cockpit_card_view.h"
#include "card/view/session_float_controller.h"
#include "card_view_fixture.h"
#include "cockpit/card_view_parts.h"

class CardPartsGoneTest : public CardViewFixture {};

TEST_F(CardPartsGoneTest, ACardAndTheFloatDoNothingOnceTheCockpitIsGone) {
  auto store = makeStore();
  // Not in the store, so the store's end does not take the session with it; never started.
  CockpitSession session(supervisedCreation(QStringLiteral("outlives")));
  const CardViewParts parts = CardViewParts::of(*store);
  ASSERT_TRUE(parts.present());
  CockpitCardView card(&session, parts);
  GlobalHotKeys hotKeys;
  SessionFloatController floating(parts, [] {}, &hotKeys);
  card.show();
  const QString shown = card.shownName();
  ASSERT_FALSE(shown.isEmpty());
  std::unique_ptr<QMenu> before(card.header()->buildOverflowMenu(nullptr));
  ASSERT_FALSE(before->actions().isEmpty()) << "the sleep item while the cockpit is there";

  store.reset();
  EXPECT_FALSE(parts.present());
  session.setLocalName(QStringLiteral("renamed"));
  EXPECT_EQ(card.shownName(), shown) << "nothing recomputes the name";
  card.header()->startRename();
  EXPECT_FALSE(card.header()->renaming());
  card.header()->copyName();
  std::unique_ptr<QMenu> after(card.header()->buildOverflowMenu(nullptr));
  EXPECT_TRUE(after->actions().isEmpty());
  card.requestClose();
  EXPECT_EQ(card.openDialog(), nullptr);
  card.toggleFullView();
  EXPECT_FALSE(card.dimmed());
  card.scratchpad()->openNotes();
  EXPECT_EQ(card.scratchpad()->sheet(), nullptr);
  card.scratchpad()->capture(QStringLiteral("kept text"));
  EXPECT_EQ(card.scratchpad()->captureSheet(), nullptr);
  card.footer()->refreshBadges();
  card.footer()->refreshState();
  card.footer()->refreshTick();
  card.footer()->refreshBars();
  card.grab();  // paints the panel without reading a part
  floating.open(session.id());
  EXPECT_EQ(floating.panel(), nullptr);
}
