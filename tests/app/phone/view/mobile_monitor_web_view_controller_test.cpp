#include "phone/view/mobile_monitor_web_view_controller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QToolButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include "phone/view/mobile_monitor_content.h"
#include "phone/view/mobile_monitor_grip.h"
#include "phone/view/mobile_monitor_panel.h"
#include "support/test_env.h"

namespace {

// What the panel showed: every load and the freeze state.
struct ContentLog {
  QList<QUrl> loads;
  bool frozen = false;
  int made = 0;
  int alive = 0;
};

class RecordingContent : public MobileMonitorContent {
 public:
  explicit RecordingContent(ContentLog* log) : log_(log), view_(new QWidget) {
    ++log_->made;
    ++log_->alive;
    log_->loads.clear();  // a new page has loaded nothing
  }
  ~RecordingContent() override { --log_->alive; }
  QWidget* widget() override { return view_; }
  void load(const QUrl& url) override {
    if (!log_->loads.isEmpty() && log_->loads.last() == url) return;
    log_->loads.append(url);
  }
  void setFrozen(bool frozen) override { log_->frozen = frozen; }

 private:
  ContentLog* log_;
  QWidget* view_;
};

const QString kAddress = QStringLiteral("http://10.99.0.1:8811/?token=abc&embed=1");

struct Monitor {
  explicit Monitor(QRectF available = QRectF(0, 0, 1440, 900), bool engine = true,
                   std::chrono::milliseconds releaseAfter = MobileMonitorWebViewController::kReleaseAfter) {
    MobileMonitorWebViewController::Parts parts;
    parts.releaseAfter = releaseAfter;
    if (engine) parts.makeContent = [this] { return std::make_unique<RecordingContent>(&log); };
    parts.availableGeometry = [this](const QWidget*) -> std::optional<QRectF> { return area; };
    parts.openInBrowser = [this](const QUrl& url) { browser.append(url); };
    area = available;
    controller = std::make_unique<MobileMonitorWebViewController>(std::move(parts));
  }
  MobileMonitorPanel* panel() const { return controller->panel(); }
  QRect frame() const { return panel()->geometry(); }

  ContentLog log;
  QList<QUrl> browser;
  QRectF area;
  std::unique_ptr<MobileMonitorWebViewController> controller;
};

void send(QWidget* target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons) {
  const QPointF local = target->mapFromGlobal(global);
  QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

TEST(MobileMonitorWebViewController, WithoutAnEngineOnlyThePhonePageGoesToTheBrowser) {
  struct Case {
    QString address;
    bool opened;
  };
  const Case cases[] = {
      {kAddress, true},
      {QStringLiteral("file:///etc/passwd"), false},
      {QStringLiteral("javascript:alert(1)"), false},
      {QStringLiteral("https://10.99.0.1:8811/"), false},
      {QStringLiteral("http:///?token=abc"), false},
  };
  for (const Case& c : cases) {
    Monitor monitor(QRectF(0, 0, 1440, 900), false);
    monitor.controller->show(c.address);
    EXPECT_EQ(monitor.browser.size(), c.opened ? 1 : 0) << c.address.toStdString();
    EXPECT_EQ(monitor.panel(), nullptr);
  }
}

TEST(MobileMonitorWebViewController, TheFirstShowCentresTheDefaultSizeAndLoadsTheAddressOnce) {
  Monitor monitor;
  monitor.controller->show(kAddress);
  ASSERT_NE(monitor.panel(), nullptr);
  EXPECT_TRUE(monitor.panel()->isVisible());
  EXPECT_EQ(monitor.frame(), QRect(310, 210, 820, 480));
  EXPECT_TRUE(monitor.panel()->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(monitor.browser.isEmpty());
  monitor.controller->show(kAddress);
  EXPECT_EQ(monitor.log.loads.size(), 1) << "the same address keeps the page";
  const QString renewed = QStringLiteral("http://10.99.0.1:8811/?token=def&embed=1");
  monitor.controller->show(renewed);
  ASSERT_EQ(monitor.log.loads.size(), 2);
  EXPECT_EQ(monitor.log.loads.last(), QUrl(renewed));
}

TEST(MobileMonitorWebViewController, CloseHidesAndFreezesUntilShownAgainRecentredWhileNeverMoved) {
  Monitor monitor;
  monitor.controller->show(kAddress);
  monitor.panel()->closeButton()->click();
  EXPECT_FALSE(monitor.panel()->isVisible());
  EXPECT_TRUE(monitor.log.frozen);
  // The screen changed while it was hidden: not moved by the user, it is centred again.
  monitor.area = QRectF(0, 0, 1000, 700);
  monitor.controller->show(kAddress);
  EXPECT_TRUE(monitor.panel()->isVisible());
  EXPECT_FALSE(monitor.log.frozen);
  EXPECT_EQ(monitor.frame(), QRect(90, 110, 820, 480));
  EXPECT_EQ(monitor.log.loads.size(), 1);
}

// A monitor left closed gives its page back: the web view and everything it holds are destroyed
// after the delay, and the next show makes a new page where the user had put the last one. Shown
// again before the delay, it keeps the page it had.
TEST(MobileMonitorWebViewController, AMonitorLeftClosedReleasesItsPageAndTheNextShowMakesANewOne) {
  using namespace std::chrono_literals;
  Monitor monitor(QRectF(0, 0, 1440, 900), true, 300ms);
  monitor.controller->show(kAddress);
  ASSERT_EQ(monitor.log.alive, 1);
  monitor.panel()->move(40, 60);
  QApplication::processEvents();
  ASSERT_TRUE(monitor.controller->placedByUser());

  monitor.panel()->closeButton()->click();
  monitor.controller->show(kAddress);
  QTest::qWait(600);  // past the delay, while shown
  EXPECT_EQ(monitor.log.made, 1) << "shown again in time, it keeps its page";
  ASSERT_NE(monitor.panel(), nullptr);

  QTest::keyClick(monitor.panel(), Qt::Key_Escape);
  EXPECT_FALSE(monitor.panel()->isVisible()) << "Escape closes it as its close button does";
  ASSERT_TRUE(testenv::waitUntil([&] { return monitor.panel() == nullptr; }));
  EXPECT_EQ(monitor.log.alive, 0);

  monitor.controller->show(kAddress);
  ASSERT_NE(monitor.panel(), nullptr);
  EXPECT_EQ(monitor.log.made, 2);
  EXPECT_EQ(monitor.log.loads, QList<QUrl>{QUrl(kAddress)}) << "the new page loads the address";
  EXPECT_EQ(monitor.frame().topLeft(), QPoint(40, 60));
  EXPECT_TRUE(monitor.panel()->isVisible());
}

TEST(MobileMonitorWebViewController, AfterTheUserMovesItLaterShowsLeaveItWhereItIs) {
  Monitor monitor;
  monitor.controller->show(kAddress);
  monitor.panel()->move(40, 60);  // as the window manager's move would
  QApplication::processEvents();
  EXPECT_TRUE(monitor.controller->placedByUser());
  monitor.panel()->hide();
  monitor.controller->show(kAddress);
  EXPECT_EQ(monitor.frame().topLeft(), QPoint(40, 60));
}

TEST(MobileMonitorWebViewController, TheGripResizesOnPressDragAndResetsOnADoubleClick) {
  Monitor monitor;
  monitor.controller->show(kAddress);
  MobileMonitorGrip* grip = monitor.panel()->grip();
  const QPointF press = grip->mapToGlobal(QPointF(11, 11));
  struct Step {
    const char* name;
    QEvent::Type type;
    QPointF by;  // from the first press
    QRect expected;
  };
  const Step steps[] = {
      {"a press changes nothing", QEvent::MouseButtonPress, {0, 0}, QRect(310, 210, 820, 480)},
      {"a drag by (100, 50)", QEvent::MouseMove, {100, 50}, QRect(310, 210, 920, 530)},
      {"release", QEvent::MouseButtonRelease, {100, 50}, QRect(310, 210, 920, 530)},
      {"a second press: the size resets", QEvent::MouseButtonDblClick, {100, 50}, QRect(310, 210, 820, 480)},
      {"moving with the button still down changes nothing", QEvent::MouseMove, {300, 200}, QRect(310, 210, 820, 480)},
      {"release", QEvent::MouseButtonRelease, {300, 200}, QRect(310, 210, 820, 480)},
      {"a third press starts a resize", QEvent::MouseButtonPress, {0, 0}, QRect(310, 210, 820, 480)},
      {"a drag 600 to the left: the minimum width", QEvent::MouseMove, {-600, 0}, QRect(310, 210, 280, 480)},
      {"release", QEvent::MouseButtonRelease, {-600, 0}, QRect(310, 210, 280, 480)},
      {"a drag while idle changes nothing", QEvent::MouseMove, {200, 200}, QRect(310, 210, 280, 480)},
  };
  for (const Step& step : steps) {
    const bool down = step.type == QEvent::MouseButtonPress || step.type == QEvent::MouseButtonDblClick ||
                      (step.type == QEvent::MouseMove && std::string(step.name) != "a drag while idle changes nothing");
    send(grip, step.type, press + step.by, down ? Qt::LeftButton : Qt::NoButton);
    EXPECT_EQ(monitor.frame(), step.expected) << step.name;
  }
  EXPECT_TRUE(monitor.controller->placedByUser());
}

TEST(MobileMonitorWebViewController, AGripDragStopsAtTheUsableArea) {
  Monitor monitor(QRectF(0, 0, 1000, 700));
  monitor.controller->show(kAddress);
  MobileMonitorGrip* grip = monitor.panel()->grip();
  const QPointF press = grip->mapToGlobal(QPointF(11, 11));
  send(grip, QEvent::MouseButtonPress, press, Qt::LeftButton);
  send(grip, QEvent::MouseMove, press + QPointF(900, 900), Qt::LeftButton);
  send(grip, QEvent::MouseButtonRelease, press + QPointF(900, 900), Qt::NoButton);
  EXPECT_EQ(monitor.frame(), QRect(12, 12, 976, 676));
}

}  // namespace
