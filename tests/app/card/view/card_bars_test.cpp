// The cache bar and its explainer, and the context bar and its detail, with an injected clock.
#include <QApplication>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include "card/view/cache_bar_explainer.h"
#include "card/view/cache_bar_ticker.h"
#include "card/view/cache_bar_view.h"
#include "card/view/context_bar_view.h"
#include "kit/theme.h"
#include "kit/navigator_hint_center.h"
#include "support/test_env.h"

namespace {

const QDateTime kArmed = QDateTime::fromSecsSinceEpoch(1'800'000'000);

TendrelResumeCost resumeOf(qint64 prefix, double ttl, qint64 fresh = 0) {
  TendrelResumeCost cost;
  cost.prefixTokens = prefix;
  cost.ttl = ttl;
  cost.model = QStringLiteral("claude-opus-4-6");  // $5 per million input tokens
  cost.freshPrefixTokens = fresh;
  return cost;
}

QStringList texts(const QList<CacheBarExplainer::Line>& lines) {
  QStringList out;
  for (const auto& line : lines) out << line.text;
  return out;
}

}  // namespace

class CardBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CacheBarTicker::shared().clock = [this] { return now; };
  }
  void TearDown() override {
    CacheBarTicker::shared().clock = nullptr;
    QLocale::setDefault(QLocale::system());
  }
  QDateTime now = kArmed.addSecs(10);
};

TEST_F(CardBarsTest, TheBarFillsAsTheWindowRunsOut) {
  using Inputs = CacheBarExplainer::Inputs;
  struct Row {
    Inputs in;
    qint64 at;
    double fraction;
  };
  const QList<Row> rows{
      {{std::nullopt, 300, std::nullopt, std::nullopt}, 100, 0},
      {{kArmed, 300, std::nullopt, QStringLiteral("model switch")}, 1, 1},
      {{kArmed, 0, std::nullopt, std::nullopt}, 1, 1},
      {{kArmed, 300, std::nullopt, std::nullopt}, -30, 0},
      {{kArmed, 300, std::nullopt, std::nullopt}, 150, 0.5},
      {{kArmed, 300, std::nullopt, std::nullopt}, 300, 1},
  };
  for (qsizetype i = 0; i < rows.size(); ++i)
    EXPECT_DOUBLE_EQ(CacheBarView::fraction(rows[i].in, kArmed.addSecs(rows[i].at)), rows[i].fraction) << i;
  EXPECT_TRUE(CacheBarExplainer::isCold({kArmed, 300, std::nullopt, std::nullopt}, kArmed.addSecs(300)));
  EXPECT_FALSE(CacheBarExplainer::isCold({kArmed, 300, std::nullopt, std::nullopt}, kArmed.addSecs(-1)));
}

TEST_F(CardBarsTest, TheExplainerPricesWarmColdAndFreshTurns) {
  // 16,000 tokens at $5: warm $0.0080, cold $0.10 at five minutes and $0.16 for the hour.
  EXPECT_EQ(texts(CacheBarExplainer::lines({kArmed, 300, resumeOf(16000, 300), std::nullopt}, kArmed.addSecs(10))),
            (QStringList{"Prompt cache is warm",
                         "The next turn reads the cache for about $0.0080 while it stays warm (five minutes); once cold, about $0.10.",
                         "Estimates at list prices, in dollars."}));
  EXPECT_TRUE(texts(CacheBarExplainer::lines({kArmed, 3600, resumeOf(16000, 3600), std::nullopt}, kArmed.addSecs(10)))
                  .at(1).contains(QStringLiteral("(one hour); once cold, about $0.16")));
  // Cold: the recommendation table.
  struct Row {
    qint64 fresh;
    const char* line;
  };
  const Row rows[] = {
      {30000, "Resuming costs about $0.62; a fresh session about $0.19 (the prefix is 3× larger)."},
      {50000, "Resuming costs about $0.62; a fresh session about $0.31 (the prefix is 2× larger)."},
      {60000, "Resuming costs about $0.62; a fresh session about $0.38."},
      {0, "Resuming costs about $0.62."},
  };
  for (const Row& row : rows) {
    const QStringList cold = texts(CacheBarExplainer::lines({kArmed, 300, resumeOf(100000, 300, row.fresh), std::nullopt},
                                                            kArmed.addSecs(400)));
    EXPECT_EQ(cold.value(0), QStringLiteral("Prompt cache is cold")) << row.fresh;
    EXPECT_EQ(cold.value(1), QString::fromUtf8(row.line)) << row.fresh;
  }
  // $250 has no decimals; a killed window names its reason; an unpriced model says expired.
  const QStringList big = texts(CacheBarExplainer::lines({kArmed, 300, resumeOf(40'000'000, 300), QStringLiteral("/model")}, kArmed));
  EXPECT_EQ(big, (QStringList{"Prompt cache invalidated", "Broken by /model before its time ran out.",
                              "Resuming costs about $250.", "Estimates at list prices, in dollars."}));
  TendrelResumeCost unpriced = resumeOf(16000, 300);
  unpriced.model = QStringLiteral("no-such-model");
  EXPECT_EQ(texts(CacheBarExplainer::lines({kArmed, 300, unpriced, std::nullopt}, kArmed.addSecs(400))).value(1),
            QStringLiteral("The next turn writes the whole prompt again at the full price."));
  EXPECT_EQ(CacheBarExplainer::lines({kArmed, 300, unpriced, std::nullopt}, kArmed).size(), 1) << "warm: the title only";
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_TRUE(texts(CacheBarExplainer::lines({kArmed, 300, resumeOf(197'440'000, 300), std::nullopt}, kArmed.addSecs(400)))
                  .at(1).contains(QStringLiteral("$1.234")));
}

TEST_F(CardBarsTest, AnOpenExplainerTurnsColdWithinATickOfTheExpiry) {
  now = kArmed.addSecs(297);
  CacheBarView bar({kArmed, 300, resumeOf(16000, 300), std::nullopt}, QSize(48, 5), Theme::Colors::hairline(),
                   Theme::Colors::alarm());
  bar.show();
  QTest::mouseClick(&bar, Qt::LeftButton);
  ASSERT_TRUE(bar.explainer());
  EXPECT_EQ(bar.explainer()->shownLines().first().text, QStringLiteral("Prompt cache is warm"));
  EXPECT_TRUE(CacheBarTicker::shared().running());
  now = kArmed.addSecs(300);
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return bar.explainer()->shownLines().first().text == QStringLiteral("Prompt cache is cold"); }));
  EXPECT_DOUBLE_EQ(bar.shownFraction(), 1);

  CacheBarView unarmed({std::nullopt, 300, std::nullopt, std::nullopt}, QSize(48, 5), Theme::Colors::hairline(),
                       Theme::Colors::alarm());
  unarmed.show();
  unarmed.explain();
  EXPECT_FALSE(unarmed.explainer()) << "no window, no explainer";
  EXPECT_TRUE(unarmed.toolTip().isEmpty());
}

TEST_F(CardBarsTest, TheContextBarColoursAndDetailsItsWindow) {
  using Usage = CockpitSession::ContextUsage;
  struct Row {
    qint64 used;
    QColor color;
  };
  const Row rows[] = {{66000, Theme::Colors::allow()},
                      {66667, Theme::Colors::cancel()},
                      {133334, Theme::Colors::alarm()},
                      {250000, Theme::Colors::alarm()}};
  for (const Row& row : rows) {
    ContextBarView bar({Usage{row.used, 200000}, 0, 0, {}, std::nullopt}, QSize(48, 5));
    EXPECT_EQ(ContextBarView::color(bar.inputs()), row.color) << row.used;
  }
  ContextBarView full({Usage{250000, 200000}, 1200, 340, QStringLiteral("Opus 4.6"), std::nullopt}, QSize(48, 5));
  EXPECT_DOUBLE_EQ(full.fillWidth(), 48);
  EXPECT_EQ(ContextBarView::detailLines(full.inputs()),
            (QStringList{"250k of 200k tokens (125%)", "Opus 4.6", "---", "Last turn: 1.2k in, 340 out"}));
  EXPECT_EQ(ContextBarView::detailLines({Usage{25, 200}, 0, 0, {}, std::nullopt}).first(), QStringLiteral("25 of 200 tokens (13%)"));
  EXPECT_EQ(ContextBarView::detailLines({Usage{2498, 20000}, 0, 0, {}, std::nullopt}).first(),
            QStringLiteral("2.5k of 20k tokens (12%)"));
  TendrelContextAudit audit;
  audit.excess = 800;
  audit.excessCost = 0.004;
  audit.turns = 20;
  audit.readShare = 0.9;
  EXPECT_EQ(ContextBarView::detailLines({Usage{10, 100}, 0, 0, {}, audit}).last(),
            QStringLiteral("800 tokens above your usual start cost about $0.0040 over 20 turns (90% cache reads)."));

  ContextBarView empty({Usage{10, 0}, 0, 0, {}, std::nullopt}, QSize(48, 5));
  empty.show();
  EXPECT_DOUBLE_EQ(empty.fillWidth(), 0);
  EXPECT_FALSE(empty.detail()) << "a window of 0 opens no popover";
  QTest::mouseClick(&empty, Qt::LeftButton);
  EXPECT_FALSE(empty.detailPopup());
}

TEST_F(CardBarsTest, AContextBarWithAHintIdReportsItsHoverToTheHintCentre) {
  using Usage = CockpitSession::ContextUsage;
  ContextBarView bar({Usage{50000, 200000}, 0, 0, {}, std::nullopt}, QSize(48, 5), QStringLiteral("row-7"));
  bar.show();
  NavigatorHintCenter& hints = NavigatorHintCenter::shared();
  QHoverEvent enter(QEvent::HoverEnter, QPointF(10, 2), QPointF(10, 2), QPointF(-1, -1));
  QApplication::sendEvent(&bar, &enter);
  ASSERT_EQ(hints.armedId(), std::optional<QString>(QStringLiteral("ctx:row-7")));
  EXPECT_EQ(hints.armedPriority(), 10) << "a control's hint, above its row's";
  ASSERT_TRUE(hints.pending());
  EXPECT_EQ(hints.pending()->text, QStringLiteral("How full the context window is; click for details"));
  EXPECT_TRUE(hints.opening());
  QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(10, 2));
  QApplication::sendEvent(&bar, &leave);
  EXPECT_FALSE(hints.opening()) << "left before its bubble opened: it never opens";
  hints.hideNow();
  const std::optional<QString> before = hints.armedId();

  // Without a hint id the bar reports nothing.
  ContextBarView plain({Usage{50000, 200000}, 0, 0, {}, std::nullopt}, QSize(48, 5));
  plain.show();
  QApplication::sendEvent(&plain, &enter);
  EXPECT_EQ(hints.armedId(), before);
  EXPECT_FALSE(hints.opening());
}
