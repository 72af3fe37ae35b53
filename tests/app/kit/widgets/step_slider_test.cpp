#include "kit/widgets/step_slider.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "support/test_env.h"
#include "kit/theme.h"

namespace {

TEST(StepSliderLayoutTest, CentresPitchAndNearestStep) {
  const qreal pitch = StepSlider::pitch(112, 18, 4);
  EXPECT_NEAR(pitch, 94.0 / 3, 1e-9);
  const qreal want[] = {9, 40.333, 71.667, 103};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(StepSlider::centre(i, 112, 18, 4), want[i], 1e-3);

  struct Case {
    qreal x;
    int step;
  };
  const Case cases[] = {
      {0, 0},    {-50, 0},  {9, 0},      {24.66, 0}, {24.7, 1},
      {40.3, 1}, {103, 3},  {112, 3},    {500, 3},   {9 + 2.5 * pitch, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(StepSlider::stepAt(c.x, 112, 18, 4), c.step);
  }
  // Exactly halfway (a pitch of 30 in a 108-point control): the later step.
  EXPECT_EQ(StepSlider::stepAt(24, 108, 18, 4), 1);
  EXPECT_EQ(StepSlider::stepAt(54, 108, 18, 4), 2);
  // One step: no pitch, clicks do nothing, the knob sits at half a knob.
  EXPECT_EQ(StepSlider::pitch(112, 18, 1), 0);
  EXPECT_EQ(StepSlider::stepAt(60, 112, 18, 1), std::nullopt);
  EXPECT_EQ(StepSlider::centre(0, 112, 18, 1), 9);
  // Narrower than its knob: the steps spread over one point, distinct and in order.
  EXPECT_NEAR(StepSlider::centre(3, 10, 18, 4) - StepSlider::centre(0, 10, 18, 4), 1.0, 1e-9);
  EXPECT_LT(StepSlider::centre(1, 10, 18, 4), StepSlider::centre(2, 10, 18, 4));
}

TEST(StepSliderLayoutTest, DotColours) {
  // Selected: hidden; last: plum; before the selection: on the fill; after: on the bare track.
  EXPECT_EQ(StepSlider::dotColor(1, 1, 4).alpha(), 0);
  EXPECT_EQ(StepSlider::dotColor(3, 1, 4), Theme::Colors::plum());
  EXPECT_EQ(StepSlider::dotColor(0, 1, 4), Theme::withOpacity(Theme::Colors::onTint(), 0.55));
  EXPECT_EQ(StepSlider::dotColor(2, 1, 4), Theme::withOpacity(Theme::Colors::textTertiary(), 0.7));
  // The last step selected: its dot is hidden, every other shows the fill's colour.
  EXPECT_EQ(StepSlider::dotColor(3, 3, 4).alpha(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StepSlider::dotColor(i, 3, 4), StepSlider::dotColor(0, 1, 4));
}

class StepSliderWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.resize(112, 18);
    slider = new StepSlider(4, 18, 5, &host);
    slider->setGeometry(0, 0, 112, 18);
    host.show();
  }
  QColor pixelAtStep(int step) {
    const QImage image = host.grab().toImage();
    return image.pixelColor(static_cast<int>(StepSlider::centre(step, 112, 18, 4)), 9);
  }
  QWidget host;
  StepSlider* slider = nullptr;
};

TEST_F(StepSliderWidgetTest, ClicksAndDragsWriteOnlyChangedSteps) {
  QSignalSpy changes(slider, &StepSlider::indexChanged);
  QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(105, 9));  // right of the last dot
  EXPECT_EQ(slider->index(), 3);
  QTest::mouseMove(slider, QPoint(100, 9));  // same step: nothing written
  for (int x = 100; x >= 0; x -= 4) {
    QMouseEvent move(QEvent::MouseMove, QPointF(x, 9), slider->mapToGlobal(QPointF(x, 9)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
  }
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(0, 9));
  QList<int> written;
  for (const auto& call : changes) written << call.at(0).toInt();
  EXPECT_EQ(written, QList<int>({3, 2, 1, 0}));
  EXPECT_EQ(slider->index(), 0);

  StepSlider single(1, 18, 5, &host);
  single.setGeometry(0, 0, 112, 18);
  QSignalSpy none(&single, &StepSlider::indexChanged);
  QTest::mousePress(&single, Qt::LeftButton, {}, QPoint(100, 9));
  EXPECT_EQ(none.count(), 0);
  EXPECT_EQ(single.index(), 0);
}

TEST_F(StepSliderWidgetTest, SpringSettlesWithoutOvershootAndDrawsTheSelection) {
  slider->setIndex(1);
  ASSERT_TRUE(testenv::waitUntil([&] { return !slider->isAnimating(); }));
  EXPECT_EQ(slider->displayedPosition(), 1.0);

  // Knob on step 1, fill dot on step 0, bare-track dot on step 2, plum on the last step.
  const QColor knob = pixelAtStep(1);
  EXPECT_EQ(knob, Theme::Colors::elevated());
  const QColor plum = pixelAtStep(3);
  EXPECT_NEAR(plum.red(), Theme::Colors::plum().red(), 3);
  EXPECT_NEAR(plum.blue(), Theme::Colors::plum().blue(), 3);
  const QColor onFill = pixelAtStep(0);
  const QColor accent = Theme::Colors::accent();
  const QColor tint = Theme::Colors::onTint();
  EXPECT_NEAR(onFill.green(), 0.55 * tint.green() + 0.45 * accent.green(), 4);
  const QColor bare = pixelAtStep(2);
  EXPECT_LT(bare.red(), 235);  // a visible dot on the light track
  EXPECT_GT(bare.red(), Theme::Colors::textTertiary().red());  // the tertiary text colour, seen through

  QList<qreal> samples;
  slider->setIndex(3);
  EXPECT_LT(slider->displayedPosition(), 3.0);  // moves, does not jump
  ASSERT_TRUE(testenv::waitUntil([&] {
    samples << slider->displayedPosition();
    return !slider->isAnimating();
  }));
  for (qsizetype i = 1; i < samples.size(); ++i) EXPECT_GE(samples[i], samples[i - 1]);
  for (qreal s : samples) EXPECT_LE(s, 3.0);
  EXPECT_EQ(pixelAtStep(3), Theme::Colors::elevated());  // the last dot is hidden under the knob
}

}  // namespace
