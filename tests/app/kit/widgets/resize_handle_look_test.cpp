// The resize handles with the options their call sites give them (the card drawer's top strip, the
// navigator's pane bands, the side columns' edges, the Teams sidebar's edge), drawn in each state
// they can be in: the pointer away, the pointer on the strip, a drag under way off the strip.
// Each handle is grabbed alone (over its window's ground, the theme's background) at the size its
// call site gives it, in the light and the dark scheme, and the sheet of those tiles must equal its
// reference in resize_handle_looks/ pixel for pixel. AMBREL_WRITE_HANDLE_LOOKS=1 writes the references instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "app/navigation/navigation_test_support.h"
#include "card/view/drawer_look.h"
#include "card/view/session_terminal_drawer.h"
#include "kit/appearance.h"
#include "kit/widgets/resize_handle.h"
#include "navigation/view/navigator_resize_handles.h"
#include "support/test_env.h"
#include "teams/sidebar_width.h"
#include "teams/view/group_sidebar.h"

namespace {

// What a handle reports while it is dragged, so that a drag is known to be under way.
struct DragSink {
  int steps = 0;
  double last = 0;
  void take(double value) {
    ++steps;
    last = value;
  }
};

struct HandleLook {
  const char* name;
  QSize size;
  Qt::Orientation drag;  // the axis the pointer moves along to resize
  std::function<QWidget*(QWidget* parent, DragSink& sink)> make;
};

QWidget* drawerHandle(QWidget* parent, DragSink& sink, DrawerLook::Palette palette) {
  ResizeHandle::Options options = SessionTerminalDrawer::handleOptions();
  options.start = [] { return 220.0; };
  options.onLive = [&sink](double height) { sink.take(height); };
  options.onCommit = [&sink](double height) { sink.take(height); };
  auto* handle = new ResizeHandle(std::move(options), parent);
  handle->setCapsuleColor(DrawerLook::colors(palette).tertiary);
  return handle;
}

QWidget* paneHandle(QWidget* parent, DragSink& sink) {
  return NavigatorResizeHandles::paneBand([] { return 116.0; }, [&sink](double height) { sink.take(height); }, 320,
                                          ResizeHandle::Grows::downOrRight, parent);
}

QWidget* panelHandle(QWidget* parent, DragSink& sink, ResizeHandle::Grows grows) {
  return NavigatorResizeHandles::columnEdge([] { return 260.0; }, [&sink](double width) { sink.take(width); }, 220,
                                            [] { return 576.0; }, grows, parent);
}

QWidget* teamsSidebarHandle(QWidget* parent, DragSink& sink) {
  ResizeHandle::Options options = GroupSidebar::handleOptions();
  options.start = [] { return SidebarWidth::kDefault; };
  options.onLive = [&sink](double width) { sink.take(width); };
  options.onCommit = [&sink](double width) { sink.take(width); };
  return new ResizeHandle(std::move(options), parent);
}

const std::vector<HandleLook>& handleLooks() {
  using Palette = DrawerLook::Palette;
  static const std::vector<HandleLook> looks = {
      {"drawer_neutral", {400, 10}, Qt::Vertical,
       [](QWidget* p, DragSink& s) { return drawerHandle(p, s, Palette::neutral); }},
      // An odd width puts the capsule on half points: its antialiased edges are compared too.
      {"drawer_supervised_odd_width", {401, 10}, Qt::Vertical,
       [](QWidget* p, DragSink& s) { return drawerHandle(p, s, Palette::supervised); }},
      {"drawer_cold", {400, 10}, Qt::Vertical,
       [](QWidget* p, DragSink& s) { return drawerHandle(p, s, Palette::cold); }},
      {"navigator_pane_band", {260, 7}, Qt::Vertical, paneHandle},
      {"navigator_width_edge", {10, 120}, Qt::Horizontal,
       [](QWidget* p, DragSink& s) { return panelHandle(p, s, ResizeHandle::Grows::downOrRight); }},
      {"right_panel_edge", {10, 120}, Qt::Horizontal,
       [](QWidget* p, DragSink& s) { return panelHandle(p, s, ResizeHandle::Grows::upOrLeft); }},
      {"teams_sidebar_edge", {8, 120}, Qt::Horizontal, teamsSidebarHandle},
  };
  return looks;
}

QString looksFolder() { return testenv::source(QStringLiteral("tests/app/kit/widgets/resize_handle_looks")); }

// The tiles side by side (one column per state), one row per scheme.
QImage sheetOf(const std::vector<std::vector<QImage>>& rows, QSize tile) {
  QImage sheet(tile.width() * int(rows.front().size()), tile.height() * int(rows.size()), QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  for (size_t row = 0; row < rows.size(); ++row)
    for (size_t column = 0; column < rows[row].size(); ++column)
      painter.drawImage(QPoint(int(column) * tile.width(), int(row) * tile.height()), rows[row][column]);
  return sheet;
}

// The pixels where two sheets of one size differ, and the first of them.
struct SheetDifference {
  int pixels = 0;
  QPoint first;
};

SheetDifference differenceOf(const QImage& a, const QImage& b) {
  SheetDifference difference;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && difference.pixels++ == 0) difference.first = {x, y};
  return difference;
}

class ResizeHandleLookTest : public navtest::NavigatorTest {
 protected:
  void TearDown() override {
    Appearance::shared().setMode(AppearanceMode::system);
    navtest::NavigatorTest::TearDown();
  }

  // Normal, hovered and dragging, grabbed in that order from one handle.
  std::vector<QImage> statesOf(const HandleLook& look) {
    host(look.size.width() + 120, look.size.height() + 120);
    DragSink sink;
    QWidget* handle = look.make(window.get(), sink);
    handle->setGeometry(QRect(QPoint(20, 20), look.size));
    handle->show();
    QApplication::processEvents();
    const auto grab = [&] {
      QApplication::processEvents();
      return handle->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    std::vector<QImage> states;
    states.push_back(grab());
    const QPoint middle = handle->rect().center();
    moveTo(handle, middle);
    states.push_back(grab());
    // Off the strip along the drag's axis, far enough for any handle to count it as a drag.
    const QPoint away = middle + (look.drag == Qt::Vertical ? QPoint(0, 40) : QPoint(40, 0));
    press(handle, middle);
    dragTo(handle, middle + (away - middle) / 2);
    dragTo(handle, away);
    EXPECT_GT(sink.steps, 0) << look.name << ": the drag did not start";
    states.push_back(grab());
    release(handle, away);
    moveAway(window.get());
    delete handle;
    window.reset();
    return states;
  }
};

TEST_F(ResizeHandleLookTest, EveryHandleDrawsAsItsReferenceInEveryState) {
  const bool writing = qEnvironmentVariableIntValue("AMBREL_WRITE_HANDLE_LOOKS") == 1;
  for (const HandleLook& look : handleLooks()) {
    SCOPED_TRACE(look.name);
    std::vector<std::vector<QImage>> rows;
    for (AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
      Appearance::shared().setMode(mode);
      rows.push_back(statesOf(look));
    }
    const QImage sheet = sheetOf(rows, look.size);
    const QString reference = looksFolder() + QLatin1Char('/') + QLatin1String(look.name) + QStringLiteral(".png");
    if (writing) {
      QDir().mkpath(looksFolder());
      EXPECT_TRUE(sheet.save(reference)) << reference.toStdString();
      continue;
    }
    const QImage expected = QImage(reference).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference at " << reference.toStdString();
    ASSERT_EQ(sheet.size(), expected.size());
    const SheetDifference difference = differenceOf(sheet, expected);
    if (difference.pixels > 0) {
      const QString actual = QDir::tempPath() + QStringLiteral("/resize_handle_look_") + QLatin1String(look.name) +
                             QStringLiteral(".png");
      sheet.save(actual);
      ADD_FAILURE() << difference.pixels << " pixels differ, the first at tile (state "
                    << difference.first.x() / look.size.width() << ", scheme "
                    << difference.first.y() / look.size.height() << "); drawn: " << actual.toStdString();
    }
  }
  if (writing) FAIL() << "references written to " << looksFolder().toStdString() << "; run again to compare";
}

// The states are real: a handle that has a look for hovering or dragging shows it, so the
// references hold each state and not three copies of the first.
TEST_F(ResizeHandleLookTest, ThePaneBandLightsWhileHoveredOrDragged) {
  const HandleLook& band = handleLooks()[3];
  ASSERT_STREQ(band.name, "navigator_pane_band");
  Appearance::shared().setMode(AppearanceMode::light);
  const std::vector<QImage> states = statesOf(band);
  EXPECT_GT(differenceOf(states[0], states[1]).pixels, 0) << "hovered";
  EXPECT_GT(differenceOf(states[0], states[2]).pixels, 0) << "dragged";
  EXPECT_EQ(differenceOf(states[1], states[2]).pixels, 0) << "lit alike";
}

}  // namespace
