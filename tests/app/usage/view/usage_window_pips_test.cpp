#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>

#include "kit/theme.h"
#include "usage/view/usage_window_pips.h"

namespace {

QList<QuotaSessionWindow> pipWindows(QList<double> peaks) {
  QList<QuotaSessionWindow> list;
  QDateTime reset = QDateTime::fromString("2026-03-01T00:00:00Z", Qt::ISODate);
  for (double peak : peaks) {
    list.append({reset, peak, true});
    reset = reset.addSecs(5 * 3600);
  }
  return list;
}

QList<std::optional<QColor>> pipFills(const UsageWindowPips& pips) {
  QList<std::optional<QColor>> list;
  for (const auto& pip : pips.pips()) list.append(pip.fill);
  return list;
}

TEST(UsageWindowPips, EmptyTakesNoSpaceAndCurrentAloneIsOneOutlinedPip) {
  UsageWindowPips none({}, std::nullopt, 3);
  EXPECT_TRUE(none.pips().isEmpty());
  EXPECT_EQ(none.sizeHint(), QSize(0, 0));
  EXPECT_TRUE(none.isHidden());

  UsageWindowPips current({}, 42, 3);
  ASSERT_EQ(current.pips().size(), 1);
  EXPECT_TRUE(current.pips()[0].current);
  EXPECT_EQ(current.pips()[0].fill, Theme::Colors::allow());
  EXPECT_TRUE(current.pips()[0].help.contains(QStringLiteral("42")));
  EXPECT_EQ(current.sizeHint(), QSize(5, 5));
}

TEST(UsageWindowPips, MaxCountKeepsTheLastWindowsOldestFirst) {
  const auto six = pipWindows({10, 20, 75, 89.9, 90, 120});
  UsageWindowPips three(six, 50, 3);
  const QList<std::optional<QColor>> expected{Theme::Colors::cancel(), Theme::Colors::deny(), Theme::Colors::deny(),
                                              Theme::Colors::allow()};
  EXPECT_EQ(pipFills(three), expected);
  EXPECT_FALSE(three.pips()[0].current);
  EXPECT_TRUE(three.pips()[3].current);
  EXPECT_EQ(three.sizeHint(), QSize(4 * 5 + 3 * 2, 5));

  UsageWindowPips all(six, std::nullopt, std::nullopt);
  ASSERT_EQ(all.pips().size(), 6);
  EXPECT_EQ(all.pips()[0].fill, Theme::Colors::allow());
  EXPECT_EQ(all.pips()[2].fill, Theme::Colors::cancel());
  for (const auto& pip : all.pips()) EXPECT_FALSE(pip.current);

  UsageWindowPips fewer(pipWindows({5}), std::nullopt, 3);
  EXPECT_EQ(fewer.pips().size(), 1);
}

TEST(UsageWindowPips, PercentsThatAreNotNumbersDrawEmptyWithADash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf, 1e300}) {
    SCOPED_TRACE(bad);
    UsageWindowPips pips(pipWindows({bad}), bad, std::nullopt);
    ASSERT_EQ(pips.pips().size(), 2);
    if (std::isfinite(bad)) {
      // Finite but beyond any whole number: a red pip, no number in the tooltip.
      EXPECT_EQ(pips.pips()[1].fill, Theme::Colors::deny());
    } else {
      EXPECT_EQ(pips.pips()[0].fill, std::nullopt);
      EXPECT_EQ(pips.pips()[1].fill, std::nullopt);
    }
    EXPECT_TRUE(pips.pips()[1].help.contains(QStringLiteral("\u2014")));
    QImage image(pips.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    pips.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(2, 2).alpha() == 0, !std::isfinite(bad));
  }
}

}  // namespace
