// The fleet monitor's controller over a real cockpit store, offscreen: showing and hiding, the
// first placement, own moves against the user's drags, one write per drag, the resolve passes and
// the float's anchor.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTest>
#include <QWidget>
#include <sys/inotify.h>
#include <unistd.h>

#include "card/view/session_float_controller.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_prefs.h"
#include "cockpit/cockpit_store.h"
#include "fleet/fleet_desktop_screens.h"
#include "fleet/view/fleet_monitor_controller.h"
#include "fleet/view/fleet_monitor_view.h"
#include "fleet/view/fleet_monitor_wiring.h"
#include "kit/desktop_coordinates.h"

namespace {

// Counts the times a file is replaced in its folder (a whole-file write renames over it).
class FileWrites {
 public:
  explicit FileWrites(const QString& path) : name_(QFileInfo(path).fileName().toUtf8()) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watch_ = inotify_add_watch(fd_, QFileInfo(path).absolutePath().toUtf8().constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FileWrites() { ::close(fd_); }
  int count() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len && QByteArray(event->name) == name_ && (event->mask & IN_MOVED_TO)) ++count_;
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    }
    return count_;
  }

 private:
  QByteArray name_;
  int fd_ = -1;
  int watch_ = -1;
  int count_ = 0;
};

bool eventually(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, 30000);
}

struct FleetMonitorControllerTest : ::testing::Test {
  std::unique_ptr<CockpitStore> store;
  std::unique_ptr<SessionFloatController> sessionFloat;
  std::unique_ptr<FleetMonitorController> monitor;
  int revealed = 0;

  CockpitPrefs& prefs() { return store->persistence().prefs(); }

  void SetUp() override {
    store = std::make_unique<CockpitStore>();
    sessionFloat = std::make_unique<SessionFloatController>(CardViewParts::of(*store), [] {});
    monitor = std::make_unique<FleetMonitorController>(partsFor(*store));
  }
  void TearDown() override {
    monitor.reset();
    sessionFloat.reset();
    store.reset();
  }
  FleetMonitorParts partsFor(CockpitStore& cockpit) {
    const CardViewParts parts = CardViewParts::of(cockpit);
    FleetMonitorParts fleet;
    fleet.fleet = parts.fleet;
    fleet.poll = parts.poll;
    fleet.layout = parts.layout;
    fleet.prefs = &cockpit.persistence().prefs();
    fleet.sessionFloat = sessionFloat.get();
    fleet.revealCockpit = [this] { ++revealed; };
    return fleet;
  }
  void show() {
    prefs().setFleetMonitorVisible(true);
    monitor->apply();
    ASSERT_TRUE(monitor->shown());
  }
  static QRectF usable() {
    return FleetDesktopScreens::current().first()->visible.adjusted(12, 12, -12, -12);
  }
};

TEST_F(FleetMonitorControllerTest, ShowingHoldsTheFastPollAndPlacesTheSpineAtTheLeftEdge) {
  show();
  EXPECT_TRUE(store->poll().pollHolders().contains(CockpitPoll::PollHolder::fleetMonitor));
  EXPECT_EQ(store->poll().pollSleepInterval(), CockpitPoll::kVisiblePollInterval);
  const QRectF spine = monitor->geometry().spineFrame;
  EXPECT_EQ(spine.left(), usable().left());
  // Placed centred at 34 × 106, then the spine reported its own size and kept its top edge.
  EXPECT_NEAR(spine.bottom(), usable().center().y() + 53, 1);
  EXPECT_EQ(monitor->geometry().direction, OpenDirection::right);
  const QRect qt = monitor->panel()->geometry();
  EXPECT_EQ(qt.x(), qRound(usable().left()));
  EXPECT_EQ(qt.size(), monitor->view()->card()->size()) << "the panel is as large as the card it shows: " << qt.width()
                                                        << "x" << qt.height() << " for "
                                                        << monitor->view()->card()->width() << "x"
                                                        << monitor->view()->card()->height();
  EXPECT_TRUE(monitor->panel()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_FALSE(prefs().fleetMonitorFrame()) << "placement writes nothing";
}

TEST_F(FleetMonitorControllerTest, HidingReleasesThePollClosesTheFloatAndStopsRefreshing) {
  show();
  const QUuid floated = QUuid::createUuid();
  store->layout().setFloatedSessionId(floated);
  prefs().setFleetMonitorVisible(false);
  monitor->apply();
  EXPECT_FALSE(monitor->shown());
  EXPECT_FALSE(store->poll().pollHolders().contains(CockpitPoll::PollHolder::fleetMonitor));
  EXPECT_FALSE(store->layout().floatedSessionId());
  const int builds = monitor->modelBuilds();
  monitor->refresh();
  EXPECT_EQ(monitor->modelBuilds(), builds) << "hidden: no snapshot is taken";
  EXPECT_FALSE(monitor->sessionFloatAnchor());
}

TEST_F(FleetMonitorControllerTest, OwnMovesAreNoDragAndADragIsWrittenOnceInYUpForm) {
  show();
  FileWrites writes(CockpitPrefs::file());
  const QRect ours = monitor->panel()->geometry();
  monitor->panelMoved(ours);
  monitor->panelMoved(ours);  // X11 tells of our own move late, and twice
  EXPECT_FALSE(prefs().fleetMonitorFrame());

  const QRect dropped = ours.translated(300, 200);  // 200 down in Qt's numbers
  for (int step = 1; step <= 30; ++step) monitor->panelMoved(ours.translated(10 * step, 200 * step / 30));
  monitor->panelMoved(dropped);
  ASSERT_TRUE(prefs().fleetMonitorFrame());
  EXPECT_EQ(writes.count(), 0) << "no write while the drag goes on";
  ASSERT_TRUE(eventually([&] { return writes.count() >= 1; }));
  QTest::qWait(FleetMonitorController::kSettleMs * 2);
  EXPECT_EQ(writes.count(), 1);
  const QRectF stored = *prefs().fleetMonitorFrame();
  EXPECT_EQ(stored.left(), dropped.left());
  EXPECT_EQ(stored.bottom(), DesktopCoordinates::toBottomLeft(QRectF(dropped)).bottom()) << "y up: the top edge is the larger y";
  EXPECT_EQ(DesktopCoordinates::toQt(stored).topLeft(), QPointF(dropped.topLeft()));
}

TEST_F(FleetMonitorControllerTest, ResolvePassesRefreshOnceEachAndTheOrientationTurnsTheSpine) {
  const WiringUndo undo = FleetMonitorWiring::follow(*monitor, prefs(), store->poll());
  show();
  const int builds = monitor->modelBuilds();
  store->poll().onResolved();
  EXPECT_EQ(monitor->modelBuilds(), builds + 1);
  prefs().setFleetMonitorOrientation(MonitorOrientation::horizontal);
  EXPECT_EQ(monitor->view()->model().orientation, MonitorOrientation::horizontal);
  EXPECT_TRUE(eventually([&] { return monitor->geometry().spineSize.width() > monitor->geometry().spineSize.height(); }));
  prefs().setFleetMonitorVisible(false);
  EXPECT_FALSE(monitor->shown()) << "the visibility setting applies";
  undo();
  EXPECT_FALSE(store->poll().onResolved) << "the undo restores what was there";
}

TEST_F(FleetMonitorControllerTest, TheFloatSitsAgainstTheSpineWhicheverWayItOpens) {
  EXPECT_FALSE(sessionFloat->anchorProvider());
  show();
  const std::optional<SessionFloatAnchor> given = sessionFloat->anchorProvider();
  ASSERT_TRUE(given);
  EXPECT_EQ(*given, *monitor->sessionFloatAnchor());
  const QSizeF card(300, 200);
  const QRectF spine(400, 300, 34, 106);
  const QRectF area(0, 0, 1600, 1000);
  for (OpenDirection direction : {OpenDirection::right, OpenDirection::left, OpenDirection::up, OpenDirection::down}) {
    const CrossAnchor anchor = direction == OpenDirection::up || direction == OpenDirection::down ? CrossAnchor::left : CrossAnchor::top;
    const QRectF placed = FleetMonitorController::floatAnchor(spine, direction, anchor, area).placement(card);
    switch (direction) {
      case OpenDirection::right: EXPECT_GE(placed.left(), spine.right()); break;
      case OpenDirection::left: EXPECT_LE(placed.right(), spine.left()); break;
      case OpenDirection::up: EXPECT_GE(placed.top(), spine.bottom()); break;  // y up: bottom() is the top edge
      case OpenDirection::down: EXPECT_LE(placed.bottom(), spine.top()); break;
    }
  }
  monitor.reset();
  EXPECT_FALSE(sessionFloat->anchorProvider) << "a controller gone leaves no provider behind";
}

TEST_F(FleetMonitorControllerTest, AStoredFrameOnNoScreenComesBack) {
  prefs().setFleetMonitorFrame(QRectF(-50000, 40000, 34, 106));
  prefs().setFleetMonitorScreen(std::nullopt);
  show();
  const QRect qt = monitor->panel()->geometry();
  const QRect screen = DesktopCoordinates::toQt(FleetDesktopScreens::current().first()->full).toRect();
  EXPECT_TRUE(screen.contains(qt)) << qt.x() << "," << qt.y();
}

}  // namespace
