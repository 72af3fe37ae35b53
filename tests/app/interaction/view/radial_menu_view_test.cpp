#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSettings>
#include <cmath>

#include "interaction/view/radial_menu_view.h"
#include "interaction/view/radial_wedge_shape.h"
#include "usage/view/usage_footer_view.h"
#include "support/test_env.h"
#include "usage/usage_store.h"

namespace {

const QColor kBackground(128, 128, 128);

// The view over a model of eight labelled items, painted onto a grey square.
class RadialMenuViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    // No footer unless a test switches the vendor on.
    QSettings().setValue(UsageStore::kClaudeEnabledKey, false);
    QSettings().setValue(UsageStore::kCursorEnabledKey, false);
    usage = std::make_unique<UsageStore>(UsageStore::Seams::inert());
    RadialMenuItems items;
    for (int i = 0; i < 8; ++i) items.push_back(RadialMenuItem::run(QString::number(i), std::nullopt, [] {}));
    model.setItems(items);
    model.setOpen(true);
    view = std::make_unique<RadialMenuView>(model, *usage);
  }

  QImage render() {
    view->settleAnimations();
    QImage image(470, 470, QImage::Format_ARGB32_Premultiplied);
    image.fill(kBackground);
    QPainter painter(&image);
    view->paintFrame(painter, true);
    return image;
  }
  // The pixel at `radius` from the centre along `degrees` (clockwise from the x axis).
  static QColor at(const QImage& image, double degrees, double radius) {
    const double a = degrees * M_PI / 180;
    return image.pixelColor(static_cast<int>(std::lround(235 + radius * std::cos(a))),
                            static_cast<int>(std::lround(235 + radius * std::sin(a))));
  }
  static bool near(const QColor& a, const QColor& b, int tolerance = 4) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
  }
  // Pixels of `area` darker than `than` by more than `by` in every channel.
  static int darkerPixels(const QImage& image, const QRect& area, const QColor& than, int by) {
    int found = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() < than.red() - by && c.green() < than.green() - by && c.blue() < than.blue() - by) ++found;
      }
    return found;
  }
  static QColor over(const QColor& top, double alpha, const QColor& under) {
    auto mix = [&](int t, int u) { return static_cast<int>(std::lround(t * alpha + u * (1 - alpha))); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
  }

  RadialMenuModel model;
  std::unique_ptr<UsageStore> usage;
  std::unique_ptr<RadialMenuView> view;
};

}  // namespace

TEST(RadialWedgeShapeTest, AnglesAndGapsFollowTheItemCount) {
  const RadialWedgeShape nine = RadialWedgeShape::wedge(0, 9);
  EXPECT_NEAR(nine.startDeg, -106.8, 1e-9);
  EXPECT_NEAR(nine.endDeg, -73.2, 1e-9);
  EXPECT_DOUBLE_EQ(RadialWedgeShape::gapDeg(7), 4);
  const RadialWedgeShape one = RadialWedgeShape::wedge(0, 1);
  EXPECT_NEAR(one.startDeg, -266, 1e-9);
  EXPECT_NEAR(one.endDeg, 86, 1e-9);
  EXPECT_DOUBLE_EQ(RadialWedgeShape::middleDeg(2, 8), 0);
}

TEST_F(RadialMenuViewTest, GapsShowTheBackgroundAndWedgesDarkenIt) {
  const QImage image = render();
  for (int i = 0; i < 8; ++i) {
    const double middle = RadialWedgeShape::middleDeg(i, 8);
    EXPECT_TRUE(near(at(image, middle + 22.5, 120), kBackground)) << "gap after wedge " << i;
    EXPECT_TRUE(near(at(image, middle, 120), over(Qt::black, 0.7, kBackground))) << "wedge " << i;
  }
}

TEST_F(RadialMenuViewTest, HoveredWedgeIsTintedPastTheRingAndItsDwellRingFills) {
  model.setHoveredIndex(2);
  QImage image = render();
  // Pushed out by 10: its tint shows at 205, beyond the resting wedges' outer edge.
  EXPECT_TRUE(near(at(image, 0, 205), over(RadialMenuView::paletteColor(2), 0.2, kBackground)));
  EXPECT_TRUE(near(at(image, 90, 205), kBackground)) << "wedge 4 is not hovered";
  // The dwell ring circles the label (at 160 along 0°): its right side turns green at half.
  const QPoint ringRight(235 + 160 + 29, 235);
  auto green = [](const QColor& c) { return c.green() > 150 && c.red() < 120 && c.blue() < 120; };
  EXPECT_FALSE(green(image.pixelColor(ringRight)));
  model.setDwellProgress(0.5);
  image = render();
  EXPECT_TRUE(green(image.pixelColor(ringRight)));
  EXPECT_FALSE(green(image.pixelColor(QPoint(235 + 160 - 29, 235)))) << "the left half is still to fill";
}

TEST_F(RadialMenuViewTest, GestureRingTurnsOrangeOutsideTheWedges) {
  auto ringColour = [&](double distance) {
    model.setGesturePoint(QPointF(235, 235 - distance));
    const QImage image = render();
    return image.pixelColor(QPoint(235 + 16, static_cast<int>(std::lround(235 - distance))));
  };
  const QColor outside = ringColour(201);
  EXPECT_GT(outside.red(), 200);
  EXPECT_LT(outside.blue(), 80);
  const QColor inside = ringColour(200);
  EXPECT_GT(inside.blue(), 180);
  EXPECT_GT(inside.red(), 180);
}

TEST_F(RadialMenuViewTest, WithoutACompositorThePanelIsShapedToTheDiscAndFooter) {
  EXPECT_EQ(view->size(), QSize(470, 470));
  EXPECT_TRUE(view->mask().contains(QPoint(235, 5)));
  EXPECT_FALSE(view->mask().contains(QPoint(10, 10)));
  usage->setClaudeEnabledFlag(true);  // the view follows the switch
  EXPECT_EQ(view->size(), QSize(470, 630));
  EXPECT_TRUE(view->mask().contains(QPoint(235, 550)));
  EXPECT_FALSE(view->mask().contains(QPoint(2, 550)));
  usage->setClaudeEnabledFlag(false);
  EXPECT_EQ(view->size(), QSize(470, 470));
  usage->setCursorEnabled(true);
  EXPECT_EQ(view->size(), QSize(470, 630));
}

TEST_F(RadialMenuViewTest, TheMascotPlaysInTheHubWhileTheMenuIsOpen) {
  ASSERT_TRUE(testenv::waitUntil([&] { return view->mascot().isLoaded(); }, std::chrono::seconds(20)));
  EXPECT_TRUE(view->mascot().isPlaying());
  const QImage image = render();
  // The mascot is orange; nothing else in the hub above its text is.
  auto orange = [](const QColor& c) { return c.red() > 180 && c.green() > 60 && c.green() < 190 && c.blue() < 110; };
  int mascotPixels = 0;
  for (int y = 170; y < 255; ++y)
    for (int x = 190; x < 280; ++x) mascotPixels += orange(image.pixelColor(x, y)) ? 1 : 0;
  EXPECT_GT(mascotPixels, 500);
  model.setOpen(false);
  EXPECT_FALSE(view->mascot().isPlaying());
  model.setOpen(true);
  EXPECT_TRUE(view->mascot().isPlaying());
}

TEST_F(RadialMenuViewTest, LabelsAndTheHandsRingCastASoftShadow) {
  // White text over a wedge only lightens it; its shadow darkens the wedge around the glyphs.
  model.setGesturePoint(QPointF(235, 235 - 205));  // beyond the wedges, over the background
  const QImage image = render();
  const QColor wedge = over(Qt::black, 0.7, kBackground);
  const QRect label0(235 - 31, 85 - 12, 62, 24);  // item 0's label, centred 150 above the centre
  EXPECT_GT(darkerPixels(image, label0, wedge, 3), 10);
  EXPECT_TRUE(near(at(image, -90, 115), wedge)) << "the wedge away from its label keeps its colour";
  // Just outside the hand ring's stroke the background is shaded; further out it is not.
  EXPECT_GT(darkerPixels(image, QRect(235 + 18, 30, 1, 1), kBackground, 4), 0);
  EXPECT_TRUE(near(image.pixelColor(235 + 24, 30), kBackground));
}

TEST_F(RadialMenuViewTest, WithACompositorTheFooterFadesInAndRisesAsTheMenuOpens) {
  usage->setClaudeEnabledFlag(true);
  model.setOpen(false);
  RadialMenuView blended(model, *usage, nullptr, [] { return true; });
  ASSERT_NE(blended.footer(), nullptr);
  EXPECT_TRUE(blended.mask().isEmpty()) << "a compositor blends: the panel is not shaped";
  const int rest = RadialMenuView::kRingSide + RadialMenuView::kFooterGap;
  model.setOpen(true);
  EXPECT_EQ(blended.footer()->y(), rest + 8);
  EXPECT_DOUBLE_EQ(blended.footerOpacity(), 0);
  blended.advanceAnimations(0.08);
  EXPECT_GT(blended.footer()->y(), rest);
  EXPECT_LT(blended.footer()->y(), rest + 8);
  EXPECT_GT(blended.footerOpacity(), 0);
  EXPECT_LT(blended.footerOpacity(), 1);
  for (int i = 0; i < 100 && blended.advanceAnimations(0.05); ++i) {
  }
  EXPECT_EQ(blended.footer()->y(), rest);
  EXPECT_DOUBLE_EQ(blended.footerOpacity(), 1);
  // Closing hides it at once; the next opening starts low and clear again.
  model.setOpen(false);
  EXPECT_DOUBLE_EQ(blended.footerOpacity(), 0);
  model.setOpen(true);
  EXPECT_EQ(blended.footer()->y(), rest + 8);

  // Without a compositor the footer is simply there.
  RadialMenuView shaped(model, *usage);
  EXPECT_EQ(shaped.footer()->y(), rest);
  EXPECT_DOUBLE_EQ(shaped.footerOpacity(), 1);
}
