// The frame decoration drawn over white, as a screenshot of the overlay would show it: the dimming,
// the outline's two looks, the brackets, the size label, the banner and the look without a
// compositor.
#include <gtest/gtest.h>

#include <QImage>

#include "screen/view/frame_decoration_view.h"
#include "screen/frame_select_model.h"

namespace {

constexpr QSize kScreen(800, 600);

QImage overWhite(FrameDecorationView& view) {
  view.resize(kScreen);
  QImage image(kScreen, QImage::Format_RGB32);
  image.fill(Qt::white);
  view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

int grey(const QImage& image, int x, int y) { return qRed(image.pixel(x, y)); }

TEST(FrameDecoration, DimsOutsideTheRectangleOnly) {
  FrameSelectModel model;
  model.setRect(QRectF(100, 100, 300, 200));
  model.setFraming(true);
  FrameDecorationView view(&model);
  const QImage image = overWhite(view);
  EXPECT_NEAR(grey(image, 50, 50), 148, 2);   // black at 0.42 over white
  EXPECT_NEAR(grey(image, 600, 500), 148, 2);
  EXPECT_EQ(grey(image, 250, 200), 255);
}

TEST(FrameDecoration, OutlineIsSolidWhileFramingAndDashedAfter) {
  FrameSelectModel model;
  model.setRect(QRectF(100, 100, 300, 200));
  FrameDecorationView view(&model);
  const auto darkAlongTop = [&] {
    const QImage image = overWhite(view);
    int dark = 0;
    for (int x = 140; x < 360; ++x) dark += grey(image, x, 99) < 200;  // the stroke's outer half
    return dark;
  };
  model.setFraming(true);
  EXPECT_EQ(darkAlongTop(), 0);
  model.setFraming(false);
  model.setPhase(FrameSelectPhase::confirmed);
  const int gaps = darkAlongTop();
  // 8 on, 6 off: about three sevenths of the edge shows the dimming through the gaps.
  EXPECT_GT(gaps, 60);
  EXPECT_LT(gaps, 130);
}

TEST(FrameDecoration, BracketArmsAndSizeLabel) {
  struct Case {
    QRectF rect;
    qreal arm;
  };
  for (const Case& c : {Case{QRectF(0, 0, 300, 200), 22}, Case{QRectF(0, 0, 60, 200), 20}, Case{QRectF(0, 0, 30, 9), 3},
                        Case{QRectF(5, 5, 0, 100), 0}}) {
    EXPECT_DOUBLE_EQ(FrameDecorationView::bracketArm(c.rect), c.arm);
    const auto brackets = FrameDecorationView::cornerBrackets(c.rect);
    EXPECT_EQ(brackets[0].path[1], c.rect.topLeft());
    EXPECT_EQ(brackets[2].path[1], c.rect.bottomRight());
    EXPECT_DOUBLE_EQ(brackets[0].path[2].x() - brackets[0].path[1].x(), c.arm);
  }
  EXPECT_EQ(FrameDecorationView::sizeLabel(QSizeF(300.7, 200.2)), QStringLiteral("300 \u00D7 200"));
  EXPECT_EQ(FrameDecorationView::sizeLabelCentre(QRectF(100, 20, 300.7, 200.2)), QPointF(250.35, 14));
  EXPECT_EQ(FrameDecorationView::sizeLabelCentre(QRectF(100, 200, 300, 200)).y(), 182);
}

TEST(FrameDecoration, BannerOnlyWhileThereIsNoRectangle) {
  FrameSelectModel model;
  model.setHint(QStringLiteral("Both Hands Frame"));
  FrameDecorationView view(&model);
  view.resize(kScreen);
  const QRect banner = view.bannerFrame().toAlignedRect();
  const auto darkIn = [&](const QImage& image) {
    int dark = 0;
    for (int y = banner.top(); y <= banner.bottom(); ++y)
      for (int x = banner.left(); x <= banner.right(); ++x) dark += grey(image, x, y) < 120;
    return dark;
  };
  EXPECT_GT(darkIn(overWhite(view)), 20);  // the hint's letters
  model.setRect(QRectF(100, 100, 50, 50));
  EXPECT_EQ(darkIn(overWhite(view)), 0);   // only the dimming there now
  model.setRect(std::nullopt);
  model.setPhase(FrameSelectPhase::confirmed);
  const QImage nothing = overWhite(view);
  EXPECT_EQ(darkIn(nothing), 0);
  EXPECT_EQ(grey(nothing, 10, 10), 255);
}

TEST(FrameDecoration, WithoutACompositorNothingOutsideTheMarksChanges) {
  FrameSelectModel model;
  model.setRect(QRectF(100, 100, 300, 200));
  model.setFraming(true);
  FrameDecorationView view(&model);
  view.setComposited(false);
  const QImage image = overWhite(view);
  const QRegion marks = view.marksRegion();
  int changedOutside = 0, changedInside = 0;
  for (int y = 0; y < kScreen.height(); ++y)
    for (int x = 0; x < kScreen.width(); ++x) {
      const bool changed = image.pixel(x, y) != qRgb(255, 255, 255);
      (marks.contains(QPoint(x, y)) ? changedInside : changedOutside) += changed;
    }
  EXPECT_EQ(changedOutside, 0);
  EXPECT_GT(changedInside, 500);  // the size label's capsule at least
}

}  // namespace
