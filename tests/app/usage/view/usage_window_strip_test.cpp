// The window strip: empty and header rules, the last three windows scaled to the largest, the
// pauses between them, and the running window's chip with and without a reset time.
#include <gtest/gtest.h>

#include <QLabel>
#include <limits>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "usage/usage_format.h"
#include "usage/view/usage_tint.h"
#include "usage/view/usage_window_strip.h"

namespace {

using Kind = UsageWindowStrip::Item::Kind;

const QDateTime stripNow = QDateTime(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());

UsageWindow window(int startHour, int endHour, qint64 tokens) {
  return {stripNow.addSecs(startHour * 3600), stripNow.addSecs(endHour * 3600), tokens};
}

QList<Kind> kinds(const UsageWindowStrip& strip) {
  QList<Kind> result;
  for (const auto& item : strip.items()) result.append(item.kind);
  return result;
}

}  // namespace

TEST(UsageWindowStrip, EmptyWithoutWindowsOrAReset) {
  const UsageWindowStrip strip({}, 42, std::nullopt, stripNow);
  EXPECT_TRUE(strip.isEmpty());
  EXPECT_TRUE(strip.items().isEmpty());
  const QList<QLabel*> labels = strip.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), localized(QStringLiteral("Window Strip Empty")));
}

TEST(UsageWindowStrip, OnlyTheRunningWindowHasNoHeaderAndShowsTheNextStart) {
  const QDateTime reset = stripNow.addSecs(3600);
  const UsageWindowStrip strip({}, 42.4, reset, stripNow);
  EXPECT_FALSE(strip.isEmpty());
  EXPECT_FALSE(strip.hasHeader());
  ASSERT_EQ(kinds(strip), QList<Kind>{Kind::current});
  EXPECT_EQ(strip.items()[0].text, QStringLiteral("42%"));
  EXPECT_EQ(strip.nextText(), localized(QStringLiteral("Window Strip Next")) + u' ' + UsageFormat::clock(reset));
}

TEST(UsageWindowStrip, TheLastThreeWindowsScaleToTheLargest) {
  // Five windows back to back (no pauses); the first two are not drawn.
  const QList<UsageWindow> windows{window(-25, -24, 9000), window(-24, -23, 9000), window(-23, -22, 400),
                                   window(-22, -21, 0), window(-21, -20, 800)};
  const UsageWindowStrip strip(windows, std::nullopt, std::nullopt, stripNow);
  EXPECT_TRUE(strip.hasHeader());
  ASSERT_EQ(kinds(strip), (QList<Kind>{Kind::past, Kind::past, Kind::past, Kind::current}));
  EXPECT_DOUBLE_EQ(strip.items()[0].fill, 17);
  EXPECT_DOUBLE_EQ(strip.items()[1].fill, 3);
  EXPECT_DOUBLE_EQ(strip.items()[2].fill, 34);
  EXPECT_EQ(strip.items()[2].text, UsageFormat::tokens(800));
  // No reset time: an empty current track, a dash and no next line.
  EXPECT_DOUBLE_EQ(strip.items()[3].fill, 0);
  EXPECT_EQ(strip.items()[3].text, QStringLiteral("\u2014"));
  EXPECT_TRUE(strip.nextText().isEmpty());

  const UsageWindowStrip idle({window(-3, -2, 0), window(-2, -1, 0)}, std::nullopt, std::nullopt, stripNow);
  EXPECT_DOUBLE_EQ(idle.items()[0].fill, 3);
}

TEST(UsageWindowStrip, PausesByLength) {
  struct Row {
    qint64 seconds;
    const char* symbol;  // none: no pause drawn
    bool text;
  };
  const Row rows[] = {{1, nullptr, false}, {61, "clock", true}, {21600, "clock", true}, {21601, "moon.zzz", false}};
  for (const Row& row : rows) {
    const UsageWindow first{stripNow.addSecs(-90000), stripNow.addSecs(-80000), 10};
    const UsageWindow second{first.end.addSecs(row.seconds), first.end.addSecs(row.seconds + 100), 10};
    const UsageWindowStrip strip({first, second}, std::nullopt, std::nullopt, stripNow);
    if (!row.symbol) {
      EXPECT_EQ(kinds(strip), (QList<Kind>{Kind::past, Kind::past, Kind::current})) << row.seconds;
      continue;
    }
    ASSERT_EQ(kinds(strip), (QList<Kind>{Kind::past, Kind::gap, Kind::past, Kind::current})) << row.seconds;
    const auto& pause = strip.items()[1];
    EXPECT_EQ(pause.symbol, QString::fromLatin1(row.symbol)) << row.seconds;
    EXPECT_EQ(pause.text, row.text ? DurationFormat::compact(static_cast<double>(row.seconds)) : QString()) << row.seconds;
  }
}

TEST(UsageWindowStrip, TheLastPauseRunsToTheRunningWindowsStart) {
  const QDateTime reset = stripNow.addSecs(3600);
  const UsageWindow adjoining{reset.addSecs(-30000), reset.addSecs(-18000), 10};
  EXPECT_EQ(kinds(UsageWindowStrip({adjoining}, 10, reset, stripNow)), (QList<Kind>{Kind::past, Kind::current}));
  const UsageWindow earlier{reset.addSecs(-30000), reset.addSecs(-20000), 10};
  const UsageWindowStrip strip({earlier}, 10, reset, stripNow);
  ASSERT_EQ(kinds(strip), (QList<Kind>{Kind::past, Kind::gap, Kind::current}));
  EXPECT_EQ(strip.items()[1].text, DurationFormat::compact(2000));
}

TEST(UsageWindowStrip, TheCurrentChipFillsByItsPercent) {
  const QDateTime reset = stripNow.addSecs(3600);
  struct Row {
    std::optional<double> percent;
    double fill;
    std::optional<Theme::DynamicColor> color;
    const char* text;
  };
  const Row rows[] = {
      {std::nullopt, 3, UsageTint::quota(0), "0%"},
      {50, 20, UsageTint::quota(50), "50%"},
      {150, 40, UsageTint::quota(150), "150%"},
      {std::numeric_limits<double>::quiet_NaN(), 0, std::nullopt, "\u2014"},
  };
  for (const Row& row : rows) {
    const UsageWindowStrip strip({}, row.percent, reset, stripNow);
    const auto& chip = strip.items().last();
    EXPECT_DOUBLE_EQ(chip.fill, row.fill) << row.text;
    EXPECT_EQ(chip.fillColor, row.color) << row.text;
    EXPECT_EQ(chip.text, QString::fromUtf8(row.text));
  }
  EXPECT_EQ(UsageTint::quota(150), Theme::Colors::deny);
  EXPECT_EQ(UsageTint::quota(0), Theme::Colors::allow);
}
