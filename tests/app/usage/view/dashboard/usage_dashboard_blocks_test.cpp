// The dashboard's blocks offscreen over an inert store: the waterfall's cards and bars, the
// volume tiles, the chart painted on an image with its selection and tooltip, the project rows'
// hover handover with a fake collapse timer, the models block, outside labels and figures that
// are not numbers, the gap view's diagnostic event, and the window strip's place.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <limits>

#include "../../../report/unpriced_week.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/fitting_label.h"
#include "markdown/view/markdown_text.h"
#include "usage/dashboard/usage_dashboard_text.h"
#include "usage/dashboard/usage_volume_tiles.h"
#include "usage/usage_palette.h"
#include "usage/usage_store.h"
#include "usage/view/dashboard/usage_bar_track.h"
#include "usage/view/dashboard/usage_chart_tooltip.h"
#include "usage/view/dashboard/usage_cost_waterfall.h"
#include "usage/view/dashboard/usage_metric_card.h"
#include "usage/view/dashboard/usage_model_row.h"
#include "usage/view/dashboard/usage_models_block.h"
#include "usage/view/dashboard/usage_project_row.h"
#include "usage/view/dashboard/usage_projection_block.h"
#include "usage/view/dashboard/usage_projection_chart.h"
#include "usage/view/dashboard/usage_projects_block.h"
#include "usage/view/dashboard/usage_volume_column.h"
#include "usage/view/usage_overlay_view.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class FakeCollapse : public UsageRowHover::CollapseTimer {
 public:
  explicit FakeCollapse(std::function<void()>* pending) : pending_(pending) {}
  void start(std::chrono::milliseconds, std::function<void()> fire) override { *pending_ = std::move(fire); }
  void cancel() override { *pending_ = {}; }

 private:
  std::function<void()>* pending_;
};

class UsageDashboardBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    usage = std::make_unique<UsageStore>(UsageStore::Seams::inert());
  }
  template <typename Block>
  Block* shown(Block* block, int width = 540) {
    owned.reset(block);
    block->resize(width, std::max(block->sizeHint().height(), 400));
    block->show();
    return block;
  }
  static void enter(QWidget* widget) {
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &event);
  }
  static void leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
  }
  std::unique_ptr<UsageStore> usage;
  // The fake collapse timer's pending call: it outlives the block that holds the timer.
  std::function<void()> pending;
  std::unique_ptr<QWidget> owned;
};

UsageAggregates projects(int count) {
  UsageAggregates a;
  a.turns = 10;
  for (int i = 0; i < count; ++i) {
    UsageProjectSlice p;
    p.label = QStringLiteral("project %1").arg(i);
    p.cost = 10.0 / (i + 1);
    p.turns = 2;
    for (int m = 0; m < 6; ++m) p.byModel.append({QStringLiteral("model %1").arg(m), 10, p.cost / 6, 1});
    a.byProject.append(p);
    a.totalCost += p.cost;
  }
  return a;
}

UsageProjection weekProjection(bool crossing) {
  UsageProjection p;
  const QDate first(2026, 3, 2);
  for (int i = 0; i < 7; ++i)
    p.points.append({first.addDays(i).startOfDay().toUTC(), 20.0 * (i + 1), i >= 4, 2.5, i == 3});
  p.percentAtReset = 140;
  p.resetsAt = first.addDays(7).startOfDay().toUTC();
  if (crossing) p.crossing = first.addDays(4).startOfDay().addSecs(6 * 3600).toUTC();
  return p;
}

// How much a column of the plot leans to the deny colour's red over its blue.
int redness(const QImage& image, int x, int top, int bottom) {
  int red = 0;
  for (int y = top; y < bottom; ++y) red += qRed(image.pixel(x, y)) - qBlue(image.pixel(x, y));
  return red;
}

QImage painted(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  widget->render(&image);
  return image;
}

}  // namespace

TEST_F(UsageDashboardBlocksTest, WaterfallBarsFollowTheSharesAndTheGrossIsStruck) {
  auto* waterfall = shown(new UsageCostWaterfall(*usage->history()), 864);
  UsageAggregates a;
  a.totalCostWithoutCache = 10;
  a.totalCost = 4;
  a.totalTokens = 5000;
  waterfall->setAggregates(a);
  QCoreApplication::processEvents();
  const QList<UsageMetricCard*> cards = waterfall->cards();
  ASSERT_EQ(cards.size(), 4);
  for (UsageMetricCard* card : cards) EXPECT_NEAR(card->width(), cards[0]->width(), 1) << "equal shares of the row";
  EXPECT_TRUE(cards[1]->data().strike);
  EXPECT_EQ(usageCardTint(cards[1]->data().tint), Theme::Colors::deny);
  EXPECT_EQ(cards[1]->value()->text(), "$10.00");
  EXPECT_NEAR(cards[2]->bar()->fillWidth(), 0.6 * cards[2]->bar()->width(), 1);
  EXPECT_NEAR(cards[3]->bar()->fillWidth(), 0.4 * cards[3]->bar()->width(), 1);
  EXPECT_EQ(cards[3]->shareText()->text(), "40%");
  EXPECT_EQ(cards[0]->bar(), nullptr);

  a.totalCostWithoutCache = 4;
  waterfall->setAggregates(a);
  ASSERT_EQ(waterfall->cards().size(), 2);
  EXPECT_EQ(waterfall->cards()[1]->bar(), nullptr);
  EXPECT_TRUE(waterfall->cards()[1]->data().emphasized);
}

TEST_F(UsageDashboardBlocksTest, TileValuesShrinkToSeventyPercentBeforeTheyAreCut) {
  auto* column = shown(new UsageVolumeColumn(*usage->history()));
  EXPECT_EQ(column->width(), 300);
  UsageAggregates a;
  a.totalOutput = 1234567;
  column->setAggregates(a);
  EXPECT_EQ(column->values()[0]->text(), "1.2M");
  EXPECT_TRUE(column->warning()->isHidden());
  FittingLabel* value = column->values()[1];
  value->setText(QString(40, QLatin1Char('8')));
  const qreal base = 15;
  EXPECT_GE(value->fittedSize(60), 0.7 * base - 1e-9);
  EXPECT_TRUE(value->shownText(60).endsWith(QChar(0x2026))) << "cut after shrinking";
  value->setText(QStringLiteral("88"));
  EXPECT_EQ(value->fittedSize(200), base);
  EXPECT_EQ(value->shownText(200), "88");
  a.unpricedTokens = 1;
  column->setAggregates(a);
  EXPECT_FALSE(column->warning()->isHidden());
}

TEST_F(UsageDashboardBlocksTest, TheChartPaintsItsBandOnlyWithACrossingAndKeepsItsTrailingSpace) {
  UsageProjectionChart chart(nullptr);
  chart.resize(480, UsageProjectionChart::kHeight);
  chart.setProjection(weekProjection(true));
  const QRectF plot = chart.plotRect();
  EXPECT_DOUBLE_EQ(plot.right(), 480 - 34.0);
  const auto band = chart.geometry().band();
  ASSERT_TRUE(band);
  const int inBand = int((band->first + band->second) / 2);
  const int outside = int(plot.left() + 20);
  const QImage with = painted(&chart);
  EXPECT_GT(redness(with, inBand, int(plot.top()) + 2, int(plot.top()) + 20),
            redness(with, outside, int(plot.top()) + 2, int(plot.top()) + 20) + 40);
  chart.setProjection(weekProjection(false));
  const QImage without = painted(&chart);
  EXPECT_GT(redness(with, inBand, int(plot.top()) + 2, int(plot.top()) + 20),
            redness(without, inBand, int(plot.top()) + 2, int(plot.top()) + 20) + 40);
}

TEST_F(UsageDashboardBlocksTest, PointerMotionSelectsADayAndLeavingClearsIt) {
  QWidget host;
  host.resize(600, 300);
  auto* chart = new UsageProjectionChart(&host, &host);
  chart->setGeometry(40, 100, 480, UsageProjectionChart::kHeight);
  host.show();
  const UsageProjection p = weekProjection(true);
  chart->setProjection(p);
  const UsageChartGeometry& g = chart->geometry();
  const QPoint overDay(int(g.x(p.points[2].date)), int(chart->plotRect().center().y()));
  QTest::mouseMove(chart, overDay);
  ASSERT_TRUE(QTest::qWaitFor([&] { return chart->selectedPoint().has_value(); }, 10000));
  EXPECT_EQ(*chart->selectedPoint(), 2);
  UsageChartTooltip* tooltip = chart->tooltip();
  EXPECT_EQ(tooltip->parentWidget(), &host);
  EXPECT_TRUE(tooltip->isVisible());
  EXPECT_EQ(tooltip->detailText(), localizedFormat("Equivalent In Day", {UsageDashboardText::dollars(2.5)}));
  EXPECT_LE(tooltip->geometry().bottom(), chart->y() + chart->plotRect().top()) << "above the plot";
  EXPECT_GE(tooltip->x(), chart->x());
  EXPECT_LE(tooltip->geometry().right(), chart->x() + chart->width());
  chart->setSelectedDay(p.points[3].date);
  EXPECT_EQ(tooltip->detailText(), localized("Partial Day Label"));
  chart->setSelectedDay(p.points[6].date);
  EXPECT_EQ(tooltip->detailText(), localized("Projected Label"));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(chart, &leave);
  EXPECT_FALSE(chart->selectedPoint());
  EXPECT_FALSE(tooltip->isVisible());
}

TEST_F(UsageDashboardBlocksTest, ProjectionBlockShowsTheChipOrTheGapWithItsRetry) {
  auto* block = shown(new UsageProjectionBlock(*usage, nullptr));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  ProviderUsage claude;
  UsageAggregates a;
  block->setReading(claude, a, now);
  EXPECT_TRUE(block->gapView()->isVisible());
  EXPECT_TRUE(block->retry()->isVisible()) << "waiting for a weekly reading";
  EXPECT_FALSE(block->chart()->isVisible());
  EXPECT_FALSE(block->resetChip()->isVisible());
  claude.weeklyPercent = 0;
  claude.weeklyResetsAt = now.addDays(3);
  block->setReading(claude, a, now);
  EXPECT_EQ(block->gapMessage()->text(), UsageProjectionGaps::message(UsageProjectionGap::freshCycle));
  EXPECT_FALSE(block->retry()->isVisible());
  // A weekly percent that is not a number is no reading at all.
  claude.weeklyPercent = kNaN;
  block->setReading(claude, a, now);
  EXPECT_TRUE(block->retry()->isVisible());
  // Pressing the retry once the store is gone does nothing.
  usage.reset();
  block->retry()->click();
}

TEST_F(UsageDashboardBlocksTest, TheGapViewLogsWhenItShowsAndWhenTheVendorsStatusChanges) {
  const auto logged = [] {
    QFile log(DebugLog::logFile());
    if (!log.open(QIODevice::ReadOnly)) return QStringList();
    QStringList lines;
    for (const QByteArray& line : log.readAll().split('\n'))
      if (line.contains("usage_projection_gap")) lines.append(QString::fromUtf8(line));
    return lines;
  };
  auto* block = shown(new UsageProjectionBlock(*usage, nullptr));
  ProviderUsage claude = ProviderUsage::placeholder(ProviderUsage::kClaudeName, ProviderUsage::Status::of(ProviderUsage::Kind::ok));
  UsageAggregates a;
  a.daily.append({QDateTime::currentDateTimeUtc(), 1, 1});
  const QDateTime now = QDateTime::currentDateTimeUtc();
  claude.weeklyPercent = 12.5;
  claude.weeklyResetsAt = now.addSecs(-60);
  const qsizetype before = logged().size();
  block->setReading(claude, a, now);
  ASSERT_EQ(logged().size(), before + 1);
  const QString line = logged().last();
  for (const char* field : {"gap=\"waitingQuota\"", "claude_status=\"ok\"", "weekly_pct=\"12.5\"", "daily_points=\"1\""})
    EXPECT_TRUE(line.contains(QLatin1String(field))) << field << " in " << line.toStdString();
  EXPECT_TRUE(line.contains(QStringLiteral("weekly_reset=\"%1\"").arg(claude.weeklyResetsAt->toString(Qt::ISODate))));
  block->setReading(claude, a, now);
  EXPECT_EQ(logged().size(), before + 1) << "the same status writes nothing more";
  claude.status = ProviderUsage::Status::error(QStringLiteral("rede"));
  block->setReading(claude, a, now);
  EXPECT_EQ(logged().size(), before + 2);
  claude.weeklyPercent.reset();
  claude.weeklyResetsAt.reset();
  block->setReading(claude, a, now);
  ASSERT_EQ(logged().size(), before + 2) << "still waiting, still the same status";
  block->hide();
  block->show();
  ASSERT_EQ(logged().size(), before + 3) << "shown again";
  EXPECT_TRUE(logged().last().contains(QStringLiteral("weekly_pct=\"nil\" weekly_reset=\"nil\"")));
}

TEST_F(UsageDashboardBlocksTest, HoverHandsTheExpansionOverAndCollapsesOnTheTimer) {
  auto* block = shown(new UsageProjectsBlock(*usage->history(), std::make_unique<FakeCollapse>(&pending)));
  block->setAggregates(projects(6));
  QList<UsageProjectRow*> rows = block->rows();
  ASSERT_EQ(rows.size(), 5);
  EXPECT_TRUE(block->closingLine()->isVisible());
  EXPECT_EQ(block->otherProjects()->text(), localizedFormat("Other Projects One", {"1"}));
  EXPECT_EQ(block->otherCost()->text(), UsageDashboardText::dollars(10.0 / 6));
  const int closedHeight = rows[0]->sizeHint().height();

  enter(rows[0]);
  EXPECT_TRUE(rows[0]->expanded());
  // The row opens on its spring: not at once, and at rest fully open.
  EXPECT_LT(rows[0]->openShare(), 1.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows[0]->settled(); }, 30000));
  EXPECT_DOUBLE_EQ(rows[0]->openShare(), 1.0);
  EXPECT_GT(rows[0]->sizeHint().height(), closedHeight + 20) << "the details grow the row";
  const QWidget* breakdown = rows[0]->details()->findChild<QWidget*>("modelBreakdown");
  ASSERT_NE(breakdown, nullptr);
  EXPECT_EQ(breakdown->findChildren<UsageBarTrack*>().size(), 4) << "the four most expensive models";
  leave(rows[0]);
  enter(rows[1]);
  EXPECT_FALSE(rows[0]->expanded());
  EXPECT_TRUE(rows[1]->expanded());
  ASSERT_TRUE(QTest::qWaitFor([&] { return rows[0]->settled(); }, 30000));
  EXPECT_EQ(rows[0]->sizeHint().height(), closedHeight) << "closed again, the details take no room";
  EXPECT_FALSE(rows[0]->details()->isVisible());
  leave(rows[1]);
  EXPECT_TRUE(rows[1]->expanded()) << "until the collapse fires";
  // The expansion survives new aggregates.
  block->setAggregates(projects(9));
  EXPECT_TRUE(block->rows()[1]->expanded());
  EXPECT_EQ(block->otherProjects()->text(), localizedFormat("Other Projects Many", {"4"}));
  ASSERT_TRUE(pending);
  std::exchange(pending, {})();
  EXPECT_FALSE(block->rows()[1]->expanded());
  block->setAggregates(projects(5));
  EXPECT_FALSE(block->closingLine()->isVisible());
}

TEST_F(UsageDashboardBlocksTest, ModelRowsWithTheirColoursAndPerTurnCost) {
  auto* block = shown(new UsageModelsBlock(*usage->history()));
  EXPECT_EQ(block->width(), 290);
  UsageAggregates a;
  a.byModel = {{"Opus 4.8", 1234, 1.5, 3}, {"some-model", 999, 0.5, 0}};
  block->setAggregates(a);
  ASSERT_EQ(block->rows().size(), 2);
  EXPECT_EQ(block->rows()[0]->cost()->text(), UsageDashboardText::dollars(1.5));
  EXPECT_EQ(block->rows()[0]->perTurn()->text(), localizedFormat("Per Turn", {UsageDashboardText::dollars(0.5)}));
  EXPECT_EQ(block->rows()[1]->perTurn()->text(), localizedFormat("Per Turn", {UsageDashboardText::dollars(0)}));
  EXPECT_EQ(block->rows()[1]->swatchColor(), UsagePalette::overflow()());
  // A model with no price says so on hover; a priced one has no such hint.
  EXPECT_EQ(block->rows()[0]->cost()->toolTip(), QString());
  EXPECT_EQ(block->rows()[1]->cost()->toolTip(), localizedFormat("Usage No Price Known", {"some-model"}));
  EXPECT_EQ(localizedFormat("Usage No Price Known", {"some-model"}), "No price known for some-model");
  a.byModel.clear();
  block->setAggregates(a);
  EXPECT_TRUE(block->rows().isEmpty());
}

// Over transcripts with a priced and an unpriced model, the unpriced model's row reads "—" for
// its cost and its cost per turn, never $0.00, while the priced one keeps its dollars and the
// volume column says what was left out.
TEST_F(UsageDashboardBlocksTest, AnUnpricedModelRowShowsADashNotZeroDollars) {
  const UsageAggregates a = unpricedweek::week().usage;
  auto* block = shown(new UsageModelsBlock(*usage->history()));
  block->setAggregates(a);
  ASSERT_EQ(block->rows().size(), a.byModel.size());
  bool sawUnknown = false;
  for (int i = 0; i < block->rows().size(); ++i) {
    const UsageModelRow* row = block->rows()[i];
    if (a.byModel[i].label == unpricedweek::kUnknownModel) {
      sawUnknown = true;
      EXPECT_EQ(row->cost()->text(), UsageDashboardText::kNoFigure);
      EXPECT_EQ(row->perTurn()->text(), localizedFormat("Per Turn", {UsageDashboardText::kNoFigure}));
      EXPECT_EQ(row->cost()->toolTip(), localizedFormat("Usage No Price Known", {unpricedweek::kUnknownModel}));
    } else {
      EXPECT_EQ(row->cost()->text(), UsageDashboardText::dollars(a.byModel[i].cost));
      EXPECT_GT(a.byModel[i].cost, 0);
    }
  }
  EXPECT_TRUE(sawUnknown);
  auto* volume = shown(new UsageVolumeColumn(*usage->history()));
  volume->setAggregates(a);
  auto* warning = volume->findChild<QLabel*>("unpricedWarning");
  ASSERT_NE(warning, nullptr);
  EXPECT_EQ(warning->text(), UsageVolumeTiles::unpricedWarning(a.unpricedTokens));
}

TEST_F(UsageDashboardBlocksTest, OutsideLabelsShowAsOneElidedPlainLineAndBadFiguresAsADash) {
  auto* block = shown(new UsageProjectsBlock(*usage->history()));
  UsageAggregates a = projects(1);
  const QString rlo = QString(QChar(0x202E));
  a.byProject[0].label = QStringLiteral("<b>evil</b>\n") + rlo + QString(10 * 1024, QLatin1Char('x'));
  a.byProject[0].cost = kNaN;
  a.totalCost = std::numeric_limits<double>::infinity();
  block->setAggregates(a);
  UsageProjectRow* row = block->rows().value(0);
  ASSERT_NE(row, nullptr);
  EXPECT_LE(row->width(), 540) << "a long label does not widen the block";
  EXPECT_FALSE(row->name()->text().contains(QLatin1Char('\n')));
  ASSERT_TRUE(QTest::qWaitFor([&] { return row->name()->width() > 40; }, 10000));
  const QString shown = row->name()->shownText(row->name()->width());
  EXPECT_FALSE(shown.contains(QLatin1Char('\n')));
  EXPECT_FALSE(shown.contains(rlo));
  EXPECT_TRUE(shown.startsWith(QStringLiteral("<b>evil</b> "))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
  EXPECT_EQ(row->cost()->text(), UsageDashboardText::kNoFigure);
  EXPECT_EQ(row->bar()->fillWidth(), 0);
  // Advice links that are not web or mail links open nothing.
  EXPECT_FALSE(MarkdownText::isOpenable(QUrl("file:///etc/passwd")));
  EXPECT_FALSE(MarkdownText::isOpenable(QUrl("javascript:alert(1)")));
  EXPECT_TRUE(MarkdownText::isOpenable(QUrl("https://example.com")));
}

TEST_F(UsageDashboardBlocksTest, TheWindowStripIsThereOnlyWhileTheVendorProviderIsOn) {
  for (bool enabled : {false, true}) {
    QSettings().setValue(UsageStore::kClaudeEnabledKey, enabled);
    UsageStore store(UsageStore::Seams::inert());
    UsageOverlayView view(store, 864);
    QWidget* strip = view.content()->findChild<QWidget*>("windowStripBlock");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(!strip->isHidden(), enabled);
  }
}
