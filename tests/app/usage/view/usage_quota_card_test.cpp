#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <limits>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "usage/usage_format.h"
#include "usage/view/usage_burn_strip.h"
#include "usage/view/usage_dot.h"
#include "usage/view/usage_metric_bar.h"
#include "usage/view/usage_metric_row.h"
#include "usage/view/usage_quota_card.h"
#include "usage/view/usage_tint.h"

namespace {

using CardStatusKind = ProviderUsage::Kind;
const QColor kAccent(10, 200, 220);
const UsageCardChrome kChromes[] = {UsageCardChrome::menu(), UsageCardChrome::radial(RadialStyle::glass),
                                    UsageCardChrome::radial(RadialStyle::solid)};

ProviderUsage provider(ProviderUsage::Status status, QList<UsageMetric> metrics = {}) {
  ProviderUsage usage = ProviderUsage::placeholder(QStringLiteral("Claude Code"), std::move(status));
  usage.metrics = std::move(metrics);
  return usage;
}

UsageMetric metric(QString label, std::optional<double> percent, QString sub = {}) {
  return {std::move(label), percent, QStringLiteral("v"), std::move(sub)};
}

TEST(UsageMetricBar, FillColourFollowsTheQuotaThresholdsAndAccentOnlyWithoutPercent) {
  struct Case {
    std::optional<double> percent;
    std::optional<QColor> fill;
    double fraction;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {69.9, Theme::Colors::allow(), 0.699},
      {70, Theme::Colors::cancel(), 0.70},
      {89.9, Theme::Colors::cancel(), 0.899},
      {90, Theme::Colors::deny(), 0.90},
      {150, Theme::Colors::deny(), 1.0},
      {std::nullopt, Theme::withOpacity(kAccent, 0.28), 1.0},
      // Figures that are not finite numbers draw an empty track.
      {nan, std::nullopt, 0},
      {inf, std::nullopt, 0},
      {-inf, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent ? *c.percent : -1);
    UsageMetricBar bar(c.percent, kAccent, UsageCardChrome::menu());
    EXPECT_EQ(bar.fillColor(), c.fill);
    EXPECT_NEAR(bar.fillFraction(), c.fraction, 1e-9);
    EXPECT_EQ(bar.trackColor().has_value(), c.percent.has_value());
  }
  // A huge finite percent fills the track, like 150.
  UsageMetricBar huge(1e300, kAccent, UsageCardChrome::radial(RadialStyle::solid));
  EXPECT_EQ(huge.fillColor(), Theme::Colors::deny());
  EXPECT_DOUBLE_EQ(huge.fillFraction(), 1.0);
  EXPECT_EQ(huge.trackColor(), UsageTint::white(0.14));
}

TEST(UsageQuotaCard, StatusGivesTheDotAndTheNote) {
  struct Case {
    ProviderUsage::Status status;
    QList<UsageMetric> metrics;
    QString note;  // empty: metric rows show
    std::optional<QColor> menuDot;
    std::optional<QColor> radialDot;
  };
  const QColor grey = Theme::Colors::textTertiary();
  const QColor amber = Theme::Colors::cancel();
  const Case cases[] = {
      {ProviderUsage::Status::of(CardStatusKind::ok), {metric("Session", 42)}, {}, std::nullopt, std::nullopt},
      {ProviderUsage::Status::of(CardStatusKind::ok), {}, localized("No Data"), std::nullopt, std::nullopt},
      {ProviderUsage::Status::of(CardStatusKind::loading), {}, localized("Loading"), grey, UsageTint::white(0.5)},
      // Rate-limited looks like loading, and its stale metrics are not shown.
      {ProviderUsage::Status::of(CardStatusKind::rateLimited), {metric("Session", 42)}, localized("Loading"), grey,
       UsageTint::white(0.5)},
      {ProviderUsage::Status::of(CardStatusKind::unauthenticated), {}, localized("Login Status"), amber, UsageTint::systemOrange()},
      {ProviderUsage::Status::of(CardStatusKind::keychainDenied), {}, localized("Permission Status"), amber,
       UsageTint::systemOrange()},
      {ProviderUsage::Status::error("HTTP 500"), {}, "HTTP 500", amber, UsageTint::systemOrange()},
  };
  for (const Case& c : cases) {
    for (const UsageCardChrome chrome : kChromes) {
      SCOPED_TRACE(c.note.toStdString() + (chrome.isRadial() ? " radial" : " menu"));
      UsageQuotaCard card({provider(c.status, c.metrics), kAccent, "claude-code-logo", chrome, nullptr, std::nullopt});
      const auto expectedDot = chrome.isRadial() ? c.radialDot : c.menuDot;
      ASSERT_EQ(card.statusDot() != nullptr, expectedDot.has_value());
      if (expectedDot) {
        EXPECT_EQ(card.statusDot()->color(), *expectedDot);
      }
      if (c.note.isEmpty()) {
        EXPECT_EQ(card.note(), nullptr);
        EXPECT_EQ(card.rows().size(), c.metrics.size());
      } else {
        ASSERT_NE(card.note(), nullptr);
        EXPECT_EQ(card.note()->text(), c.note);
        EXPECT_TRUE(card.rows().isEmpty());
      }
      EXPECT_EQ(card.resetLine(), nullptr);
    }
  }
}

TEST(UsageQuotaCard, OutsideTextStaysPlainText) {
  UsageQuotaCard card({provider(ProviderUsage::Status::error("<b>x</b><img src=\"file:///etc/passwd\">")), kAccent,
                       "claude-code-logo", UsageCardChrome::menu(), nullptr, std::nullopt});
  ASSERT_NE(card.note(), nullptr);
  EXPECT_EQ(card.note()->textFormat(), Qt::PlainText);
  EXPECT_EQ(card.nameLabel()->textFormat(), Qt::PlainText);
  UsageQuotaCard rows({provider(ProviderUsage::Status::of(CardStatusKind::ok), {metric("<i>S</i>", 10, "<b>sub</b>")}), kAccent,
                       "claude-code-logo", UsageCardChrome::radial(RadialStyle::solid), nullptr, std::nullopt});
  ASSERT_EQ(rows.rows().size(), 1);
  for (QLabel* label : {rows.rows()[0]->label(), rows.rows()[0]->value(), rows.rows()[0]->sub()}) {
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
  }
  EXPECT_EQ(rows.rows()[0]->sub()->text(), QStringLiteral("\u00B7 <b>sub</b>"));
}

TEST(UsageQuotaCard, AccessoryResetLineAndRowLayoutByChrome) {
  const QList<UsageMetric> metrics{metric("Session", 42, "3h"), metric("Weekly", 61)};
  auto* accessory = new QWidget;
  const QDateTime reset = QDateTime::fromString("2026-03-01T14:05:00Z", Qt::ISODate);
  UsageQuotaCard menu({provider(ProviderUsage::Status::of(CardStatusKind::ok), metrics), kAccent, "claude-code-logo",
                       UsageCardChrome::menu(), accessory, reset});
  EXPECT_EQ(accessory->parentWidget(), &menu);
  ASSERT_NE(menu.resetLine(), nullptr);
  EXPECT_TRUE(menu.resetLine()->text().contains(UsageFormat::clock(reset)));
  menu.resize(420, menu.sizeHint().height());
  menu.show();
  ASSERT_EQ(menu.rows().size(), 2);
  // Menu chrome: the rows side by side; the sub-text under the bar.
  EXPECT_EQ(menu.rows()[0]->y(), menu.rows()[1]->y());
  EXPECT_LT(menu.rows()[0]->x(), menu.rows()[1]->x());
  EXPECT_GT(menu.rows()[0]->sub()->y(), menu.rows()[0]->bar()->y());

  UsageQuotaCard radial({provider(ProviderUsage::Status::of(CardStatusKind::ok), metrics), kAccent, "claude-code-logo",
                         UsageCardChrome::radial(RadialStyle::solid), nullptr, std::nullopt});
  radial.resize(215, 100);
  radial.show();
  // Radial chrome: one row under another, the sub-text on the label's line.
  EXPECT_LT(radial.rows()[0]->y(), radial.rows()[1]->y());
  EXPECT_EQ(radial.rows()[0]->x(), radial.rows()[1]->x());
  EXPECT_LT(radial.rows()[0]->sub()->y(), radial.rows()[0]->bar()->y());
  EXPECT_EQ(radial.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(menu.sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
}

TEST(UsageBurnStrip, TintThresholdsResetTextAndRate) {
  const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
  struct Case {
    int minutes;
    QColor tint;
  };
  for (const Case& c : {Case{9, Theme::Colors::deny()}, Case{10, Theme::Colors::cancel()},
                        Case{29, Theme::Colors::cancel()}, Case{30, Theme::Colors::always()}}) {
    SCOPED_TRACE(c.minutes);
    UsageBurnStrip strip({c.minutes, 1.5, 1200.0}, std::nullopt, UsageCardChrome::menu(), true, now);
    EXPECT_EQ(strip.tint(), c.tint);
    EXPECT_TRUE(strip.banner()->text().contains(UsageFormat::minutesLabel(c.minutes)));
  }
  const UsageBurn burn{12, 2, 1234.9};
  UsageBurnStrip future(burn, now.addSecs(3 * 3600), UsageCardChrome::menu(), true, now);
  ASSERT_NE(future.resetText(), nullptr);
  EXPECT_TRUE(future.resetText()->text().contains(UsageFormat::resetsLabel(now.addSecs(3 * 3600), now)));
  ASSERT_NE(future.rate(), nullptr);
  EXPECT_TRUE(future.rate()->text().contains(UsageFormat::tokens(1234)));  // toward zero
  UsageBurnStrip past(burn, now.addSecs(-60), UsageCardChrome::menu(), false, now);
  EXPECT_EQ(past.resetText(), nullptr);
  EXPECT_EQ(past.rate(), nullptr);
  UsageBurnStrip none(burn, std::nullopt, UsageCardChrome::radial(RadialStyle::glass), true, now);
  EXPECT_EQ(none.resetText(), nullptr);
}

TEST(UsageBurnStrip, RateOutsideSixtyFourBitsIsNotShown) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(UsageBurnStrip::wholeRate(std::nullopt), std::nullopt);
  EXPECT_EQ(UsageBurnStrip::wholeRate(nan), std::nullopt);
  EXPECT_EQ(UsageBurnStrip::wholeRate(inf), std::nullopt);
  EXPECT_EQ(UsageBurnStrip::wholeRate(-inf), std::nullopt);
  EXPECT_EQ(UsageBurnStrip::wholeRate(1e300), std::nullopt);
  EXPECT_EQ(UsageBurnStrip::wholeRate(9223372036854775808.0), std::nullopt);
  EXPECT_EQ(UsageBurnStrip::wholeRate(-9.5), -9);
  EXPECT_EQ(UsageBurnStrip::wholeRate(99.99), 99);
  UsageBurnStrip strip({5, 3, 1e300}, std::nullopt, UsageCardChrome::menu(), true, QDateTime::currentDateTimeUtc());
  EXPECT_EQ(strip.rate(), nullptr);
}

}  // namespace
