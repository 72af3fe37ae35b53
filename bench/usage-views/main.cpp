// Times the usage views, shown offscreen over one store: the footer, the menu list and the
// dashboard frame.
//   change    a new vendor reading, from the store's signal until the footer and the list have
//             painted and every event it posted (the frame's included) has been handled
//   rebuild   the baseline: making, showing and painting the three views from scratch
//   relayout  the dashboard panel after a history change (a range switch), until it is laid out
// Prints one JSON line per figure with the median and the 90th percentile in milliseconds, then
// the verdict against the targets (change: median under 2 ms and under 25 % of rebuild; relayout:
// median under 3 ms); exits 1 when a target is missed.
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

  print("change", change);
  print("rebuild", rebuild);
  print("relayout", relayout);
  const double changeMs = median(change);
  const double share = changeMs / std::max(median(rebuild), 1e-9);
  const bool changeOk = changeMs < 2.0 && share < 0.25;
  const bool relayoutOk = median(relayout) < 3.0;
  std::printf("{\"verdict\":\"%s\",\"changeMedianMs\":%.4f,\"changeShareOfRebuild\":%.4f,\"relayoutMedianMs\":%.4f}\n",
              changeOk && relayoutOk ? "pass" : "fail", changeMs, share, median(relayout));
  return changeOk && relayoutOk ? 0 : 1;
}
