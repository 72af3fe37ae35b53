// Times the usage views, shown offscreen over one store: the footer, the menu list and the
// dashboard frame.
//   change    a new vendor reading, from the store's signal until the footer and the list have
//             painted and every event it posted (the frame's included) has been handled
//   rebuild   the baseline: making, showing and painting the three views from scratch
//   relayout  the dashboard panel after a history change (a range switch), until it is laid out
//   pointer   pointer motion over the weekly chart, until the chart and its tooltip have painted
//   projectionRebuild  the baseline of pointer: a projection block made, fed and painted afresh
//   expand    a project row's expansion, until it is laid out and painted
//   blocks    a new aggregates value (60 projects, 40 models) handed to every block, until all
//             have painted
// Prints one JSON line per figure with the median and the 90th percentile in milliseconds, then
// the verdict against the targets (change: median under 2 ms and under 25 % of rebuild; relayout:
// median under 3 ms; pointer under 2 ms and under 10 % of projectionRebuild; expand under 4 ms;
// blocks under 12 ms); exits 1 when a target is missed.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSettings>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "kit/widgets/radial_style.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/usage_footer_view.h"
#include "usage/view/usage_menu_list.h"
#include "usage/view/usage_overlay_controller.h"
#include "usage/view/usage_overlay_view.h"
#include "usage/view/dashboard/usage_cost_waterfall.h"
#include "usage/view/dashboard/usage_models_block.h"
#include "usage/view/dashboard/usage_project_row.h"
#include "usage/view/dashboard/usage_projection_block.h"
#include "usage/view/dashboard/usage_chart_tooltip.h"
#include "usage/view/dashboard/usage_projection_chart.h"
#include "usage/view/dashboard/usage_projects_block.h"
#include "usage/view/dashboard/usage_volume_column.h"
#include <QMouseEvent>

namespace {

// Answers each fetch with the next session percent, as the vendor host would.
class SteppingProvider : public UsageProvider {
 public:
  void fetch(QObject* context, Done done) override {
    ProviderUsage usage = ProviderUsage::placeholder(ProviderUsage::kClaudeName, ProviderUsage::Status::of(ProviderUsage::Kind::ok));
    percent_ = percent_ >= 95 ? 5 : percent_ + 1;
    usage.metrics = {{QStringLiteral("Session"), percent_, QStringLiteral("%1%").arg(percent_), {}},
                     {QStringLiteral("Weekly"), 61.0, QStringLiteral("61%"), {}}};
    usage.sessionPercent = percent_;
    usage.sessionResetsAt = QDateTime::currentDateTimeUtc().addSecs(3600);
    usage.weeklyPercent = 61;
    usage.weeklyResetsAt = QDateTime::currentDateTimeUtc().addDays(3);
    answerLater(context, done, std::move(usage));
  }

 private:
  double percent_ = 5;
};

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
 public:
  void watch(QWidget* widget) {
    widget->installEventFilter(this);
    painted_[widget] = false;
  }
  void reset() {
    for (auto& [widget, done] : painted_) done = false;
  }
  bool allPainted() const {
    return std::all_of(painted_.begin(), painted_.end(), [](const auto& entry) { return entry.second; });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      if (auto it = painted_.find(static_cast<QWidget*>(watched)); it != painted_.end()) it->second = true;
    return false;
  }

 private:
  std::map<QWidget*, bool> painted_;
};

struct Views {
  std::unique_ptr<UsageFooterView> footer;
  std::unique_ptr<UsageMenuList> list;
  std::unique_ptr<UsageOverlayView> frame;

  void make(UsageStore& usage) {
    footer = std::make_unique<UsageFooterView>(usage, RadialStyle::glass);
    list = std::make_unique<UsageMenuList>(usage, UsageMenuListStyle::menubar);
    frame = std::make_unique<UsageOverlayView>(usage, 864);
    for (QWidget* view : widgets()) {
      view->adjustSize();
      view->show();
    }
  }
  std::vector<QWidget*> widgets() const { return {footer.get(), list.get(), frame.get()}; }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double percentile90(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[std::min(values.size() - 1, values.size() * 9 / 10)];
}

void print(const char* figure, const std::vector<double>& ms) {
  std::printf("{\"figure\":\"%s\",\"runs\":%zu,\"medianMs\":%.4f,\"p90Ms\":%.4f}\n", figure, ms.size(), median(ms),
              percentile90(ms));
}

template <typename Done>
void spinUntil(Done done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A range of 60 projects and 40 models over a week of days; each `seed` changes every block's
// figures.
UsageAggregates wideAggregates(int seed) {
  UsageAggregates a;
  a.turns = 5000 + seed;
  a.totalTokens = 90'000'000 + seed;
  a.totalOutput = 3'000'000 + 100'000 * seed;
  a.totalCacheRead = 70'000'000;
  a.totalCostWithoutCache = 900 + seed;
  a.totalCost = 300;
  for (int m = 0; m < 40; ++m) a.byModel.append({QStringLiteral("model %1").arg(m), 1000 * m, 40.0 - m + seed, 10});
  for (int i = 0; i < 60; ++i) {
    UsageProjectSlice p{QStringLiteral("project %1").arg(i), 100000, 60.0 - i + seed, 40, 3, a.byModel.mid(0, 6)};
    a.byProject.append(p);
  }
  const QDate today = QDate::currentDate();
  for (int d = 6; d >= 0; --d) a.daily.append({today.addDays(-d).startOfDay().toUTC(), 1'000'000 + 1000 * d * seed, 30});
  return a;
}

double msSince(const QElapsedTimer& clock) { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

struct BlockFigures {
  std::vector<double> pointer, projectionRebuild, expand, blocks;
};

// The dashboard's blocks over the wide aggregates, each fed directly as the history would.
BlockFigures timeBlocks(UsageStore& usage, int rounds) {
  BlockFigures out;
  UsageOverlayView frame(usage, 864);
  frame.resize(864, 1400);
  frame.show();
  frame.content()->show();
  auto* waterfall = frame.findChild<UsageCostWaterfall*>();
  auto* volume = frame.findChild<UsageVolumeColumn*>();
  auto* projection = frame.findChild<UsageProjectionBlock*>();
  auto* projects = frame.findChild<UsageProjectsBlock*>();
  auto* models = frame.findChild<UsageModelsBlock*>();
  ProviderUsage claude = usage.claude();
  claude.weeklyPercent = 60;
  claude.weeklyResetsAt = QDateTime::currentDateTimeUtc().addDays(4);
  const auto feed = [&](int seed) {
    const UsageAggregates a = wideAggregates(seed);
    waterfall->setAggregates(a);
    volume->setAggregates(a);
    projection->setReading(claude, a, QDateTime::currentDateTimeUtc());
    projects->setAggregates(a);
    models->setAggregates(a);
  };
  const auto settle = [&] {
    QCoreApplication::sendPostedEvents();
    frame.repaint();
  };
  feed(0);
  // Wait until the window is exposed and the chart has painted once.
  PaintCounter exposed;
  exposed.watch(projection->chart());
  spinUntil([&] { return exposed.allPainted(); });
  settle();
  PaintCounter blocksPainted;
  for (QWidget* block : std::vector<QWidget*>{waterfall, volume, projection, projects, models}) blocksPainted.watch(block);
  for (int i = 0; i < rounds; ++i) {
    blocksPainted.reset();
    QElapsedTimer clock;
    clock.start();
    feed(i % 2 + 1);
    spinUntil([&] { return blocksPainted.allPainted(); });
    out.blocks.push_back(msSince(clock));
  }
  UsageProjectionChart* chart = projection->chart();
  const QRectF plot = chart->plotRect();
  PaintCounter chartPainted;
  chartPainted.watch(chart);
  for (int i = 0; i < rounds; ++i) {
    chartPainted.reset();
    QElapsedTimer clock;
    clock.start();
    const QPointF at(plot.left() + plot.width() * ((i * 37) % 100) / 100.0, plot.center().y());
    QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    // One frame: the chart and its tooltip painted in one pass.
    spinUntil([&] { return chartPainted.allPainted(); });
    out.pointer.push_back(msSince(clock));
  }
  // The baseline: a projection block made afresh, fed, laid out and painted.
  for (int i = 0; i < rounds; ++i) {
    QElapsedTimer clock;
    clock.start();
    UsageProjectionBlock fresh(usage, nullptr, frame.content());
    fresh.setGeometry(projection->geometry());
    PaintCounter freshPainted;
    freshPainted.watch(fresh.chart());
    fresh.show();
    // After showing: showing reads the store, whose vendor reading has no weekly figures here.
    fresh.setReading(claude, wideAggregates(i % 2 + 1), QDateTime::currentDateTimeUtc());
    spinUntil([&] { return freshPainted.allPainted(); });
    out.projectionRebuild.push_back(msSince(clock));
  }
  const QList<UsageProjectRow*> rows = projects->rows();
  for (int i = 0; i < rounds; ++i) {
    UsageProjectRow* row = rows[i % rows.size()];
    QElapsedTimer clock;
    clock.start();
    projects->hover().hovering(true, row->label());
    QCoreApplication::sendPostedEvents();
    projects->repaint();
    out.expand.push_back(msSince(clock));
    projects->hover().hovering(false, row->label());
    projects->hover().hovering(true, QString());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  QSettings().setValue(UsageStore::kClaudeEnabledKey, true);
  QSettings().setValue(UsageStore::kCursorEnabledKey, false);
  UsageStore::Seams seams = UsageStore::Seams::inert();
  seams.claude = std::make_unique<SteppingProvider>();
  seams.consent = [] { return true; };
  UsageStore usage(std::move(seams));
  usage.start();

  Views views;
  views.make(usage);
  // The frame shows nothing of a vendor reading, so a reading repaints the footer and the list;
  // the frame's share is whatever the change queues for it, drained before the clock stops.
  PaintCounter painted;
  painted.watch(views.footer.get());
  painted.watch(views.list.get());
  spinUntil([&] { return painted.allPainted(); });

  // One store change: the reading arrives, and the clock runs from the store's signal.
  QElapsedTimer clock;
  bool changed = false;
  QObject::connect(&usage, &UsageStore::claudeChanged, &app, [&] {
    changed = true;
    painted.reset();
    clock.start();
  });
  std::vector<double> change;
  for (int i = 0; i < rounds + 5; ++i) {
    changed = false;
    usage.refreshNow();
    spinUntil([&] { return changed && painted.allPainted(); });
    QCoreApplication::sendPostedEvents();
    if (i >= 5) change.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  std::vector<double> rebuild;
  for (int i = 0; i < std::max(10, rounds / 4); ++i) {
    Views fresh;
    clock.start();
    fresh.make(usage);
    PaintCounter freshPainted;
    for (QWidget* view : fresh.widgets()) freshPainted.watch(view);
    spinUntil([&] { return freshPainted.allPainted(); });
    rebuild.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }

  // The dashboard panel: a range switch relays it out on the next pass of the event loop.
  UsageOverlayController controller;
  controller.show(usage);
  spinUntil([&] {
    const auto kind = usage.history()->state().kind;
    return kind != UsageHistoryStore::State::Kind::idle && kind != UsageHistoryStore::State::Kind::loading;
  });
  QCoreApplication::processEvents();
  std::vector<double> relayout;
  for (int i = 0; i < std::max(10, rounds / 4); ++i) {
    UsageHistoryStore& history = *usage.history();
    clock.start();
    history.setRange(history.range() == UsageRange::week ? UsageRange::all : UsageRange::week);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    relayout.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    // Let the re-aggregation the switch started finish before the next round.
    QElapsedTimer settle;
    settle.start();
    spinUntil([&] { return settle.elapsed() > 20; });
  }

  const BlockFigures blocks = timeBlocks(usage, std::max(10, rounds / 4));

  print("change", change);
  print("rebuild", rebuild);
  print("relayout", relayout);
  print("pointer", blocks.pointer);
  print("projectionRebuild", blocks.projectionRebuild);
  print("expand", blocks.expand);
  print("blocks", blocks.blocks);
  const double pointerShare = median(blocks.pointer) / std::max(median(blocks.projectionRebuild), 1e-9);
  const bool blocksOk = median(blocks.pointer) < 2.0 && pointerShare < 0.10 && median(blocks.expand) < 4.0 &&
                        median(blocks.blocks) < 12.0;
  const double changeMs = median(change);
  const double share = changeMs / std::max(median(rebuild), 1e-9);
  const bool changeOk = changeMs < 2.0 && share < 0.25;
  const bool relayoutOk = median(relayout) < 3.0;
  const bool ok = changeOk && relayoutOk && blocksOk;
  std::printf("{\"verdict\":\"%s\",\"changeMedianMs\":%.4f,\"changeShareOfRebuild\":%.4f,\"relayoutMedianMs\":%.4f,"
              "\"pointerShareOfProjectionRebuild\":%.4f}\n",
              ok ? "pass" : "fail", changeMs, share, median(relayout), pointerShare);
  return ok ? 0 : 1;
}
