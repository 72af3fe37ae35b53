// The keep-warm instrument in a supervised card's footer: shown unless the card is tiny, fed from
// the card's pings and cache window, moved by the cache bars' shared clock, and opening the cache
// explainer on a click while armed.
#include <QMouseEvent>
#include <QApplication>
#include <gtest/gtest.h>

#include "card/cockpit_session.h"
#include "card/view/cache_bar_explainer.h"
#include "card/view/cache_bar_ticker.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_view.h"
#include "card_view_fixture.h"
#include "cockpit/card_view_parts.h"
#include "support/test_env.h"
#include "tendrel/view/tendrel_bottles_view.h"

namespace {

class CardBottlesTest : public CardViewFixture {
 protected:
  void TearDown() override {
    CacheBarTicker::shared().clock = {};
    CardViewFixture::TearDown();
  }
};

void click(QWidget* widget) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

TEST_F(CardBottlesTest, ASupervisedCardsFooterCarriesTheInstrument) {
  auto store = makeStore();
  CockpitSession session(supervisedCreation(QStringLiteral("bottles")));
  CockpitCardView card(&session, CardViewParts::of(*store));
  card.resize(620, 360);
  card.show();
  const QDateTime armed = QDateTime::currentDateTime();
  CockpitStoreProbe::setClock(*store, armed.addSecs(10));
  QDateTime now = armed.addSecs(30);
  CacheBarTicker::shared().clock = [&] { return now; };
  card.flush();
  TendrelBottlesView* bottles = card.footer()->bottles();
  ASSERT_TRUE(bottles);
  EXPECT_TRUE(card.footer()->shownItems().contains("bottles"));
  EXPECT_FALSE(card.footer()->shownItems().contains("cache")) << "the instrument stands for the cache bar";
  EXPECT_EQ(bottles->inputs().used, 0);
  EXPECT_FALSE(bottles->inputs().expired);
  EXPECT_FALSE(bottles->armed());
  click(bottles);
  EXPECT_FALSE(card.footer()->bottlesExplainer()) << "nothing to explain without a window";

  CacheBar bar;
  bar.armedAt = armed;
  bar.ttl = 300;
  session.setCacheBar(bar);
  session.setBottlesUsed(2);
  card.flush();
  EXPECT_EQ(bottles->inputs().used, 2);
  EXPECT_TRUE(bottles->armed());
  EXPECT_DOUBLE_EQ(bottles->shownFraction(), 0.1);
  EXPECT_TRUE(CacheBarTicker::shared().running());
  now = armed.addSecs(150);
  ASSERT_TRUE(testenv::waitUntil([&] { return bottles->shownFraction() == 0.5; }, testenv::kSlowWait))
      << "the shared clock moves the outline";

  session.setBottleStrikes(2);
  card.flush();
  EXPECT_TRUE(bottles->inputs().expired) << "two failed pings spend every mark";

  click(bottles);
  ASSERT_TRUE(card.footer()->bottlesExplainer());
  EXPECT_TRUE(card.footer()->bottlesExplainer()->isVisible());
  EXPECT_EQ(card.footer()->bottlesExplainer()->windowFlags() & Qt::Popup, Qt::Popup);
  card.footer()->bottlesExplainer()->close();

  card.setProposedSize(299, 400);
  card.flush();
  EXPECT_FALSE(card.footer()->shownItems().contains("bottles")) << "a tiny card drops it";
}

TEST_F(CardBottlesTest, AnUnsupervisedCardHasNone) {
  auto store = makeStore();
  CockpitSession* agent = openAgent(*store, QStringLiteral("plainagent"));
  ASSERT_TRUE(agent);
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.resize(620, 360);
  card.show();
  card.flush();
  EXPECT_FALSE(card.footer()->bottles());
  EXPECT_FALSE(card.footer()->shownItems().contains("bottles"));
}

}  // namespace
