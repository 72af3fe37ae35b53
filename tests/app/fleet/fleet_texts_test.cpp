// The fleet monitor's texts and choices read off a row: colours, the waiting line, the race's
// distance and clock line, one-line outside text, the click rule and the newest alerts.
#include <gtest/gtest.h>

#include "fleet/fleet_monitor_model.h"
#include "fleet/fleet_texts.h"

namespace {

TEST(FleetTexts, GroupColourReadsOnlyPlainHex) {
  struct Case {
    const char* text;
    std::optional<QRgb> colour;
  };
  const std::vector<Case> cases = {
      {"FF8800", qRgb(0xff, 0x88, 0x00)}, {"+0a0", qRgb(0, 0, 0xa0)}, {"12ff8800", qRgb(0xff, 0x88, 0x00)},
      {"-0", std::nullopt},              {"000000FF8800", std::nullopt}, {"1ff8800aa", std::nullopt},
      {"#FF8800", std::nullopt},         {"", std::nullopt},             {"zz", std::nullopt},
  };
  for (const Case& c : cases) {
    FleetRow row;
    row.groupHex = QString::fromLatin1(c.text);
    const std::optional<QColor> colour = FleetTexts::groupColor(row);
    ASSERT_EQ(colour.has_value(), c.colour.has_value()) << c.text;
    if (colour) {
      EXPECT_EQ(colour->rgb(), *c.colour) << c.text;
    }
  }
  EXPECT_FALSE(FleetTexts::groupColor(FleetRow{})) << "no group";
}

TEST(FleetTexts, WaitingLine) {
  struct Case {
    const char* why;
    std::optional<WaitHolder> holder;
    std::optional<QString> detail;
    QString text;
    bool hand;
  };
  const std::vector<Case> cases = {
      {"the agent asks in its terminal", WaitHolder::claudeNoCard, std::nullopt, QStringLiteral("Asking in its terminal"), false},
      {"our panel holds it, no detail", WaitHolder::nossoPainel, std::nullopt, QStringLiteral("Waiting for you"), true},
      {"no holder", std::nullopt, std::nullopt, QStringLiteral("Waiting for you"), false},
      {"a detail wins, on one line", WaitHolder::nossoPainel, QStringLiteral("Bash:\nrm -rf build"),
       QStringLiteral("Bash: rm -rf build"), true},
  };
  for (const Case& c : cases) {
    FleetRow row;
    row.state = FleetState::esperando;
    row.holder = c.holder;
    row.detail = c.detail;
    EXPECT_EQ(FleetTexts::waitText(row), c.text) << c.why;
    EXPECT_EQ(FleetTexts::heldByPanel(row), c.hand) << c.why;
  }
}

TEST(FleetTexts, RaceDistanceAndLine) {
  const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
  struct Case {
    RaceDelta delta;
    std::optional<QString> distance;
  };
  const std::vector<Case> cases = {{RaceDelta::leader(), QStringLiteral("leader")},
                                   {RaceDelta::tied(), QStringLiteral("=")},
                                   {RaceDelta::belowUnderOne(), QStringLiteral("-<1%")},
                                   {RaceDelta::below(1), QStringLiteral("-1%")},
                                   {RaceDelta::below(12), QStringLiteral("-12%")},
                                   {RaceDelta::unknown(), std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(FleetTexts::distance(c.delta), c.distance) << c.delta.caseName().toStdString();

  RaceStanding standing;
  standing.delta = RaceDelta::unknown();
  standing.lastAt = now.addSecs(-30);
  const QString clockOnly = FleetTexts::raceLine(standing, now);
  EXPECT_FALSE(clockOnly.isEmpty());
  EXPECT_FALSE(clockOnly.contains(QStringLiteral("·"))) << "no distance: no separator";
  standing.delta = RaceDelta::tied();
  EXPECT_TRUE(FleetTexts::raceLine(standing, now).startsWith(QStringLiteral("=  ·  ")));
  standing.lastAt.reset();
  EXPECT_EQ(FleetTexts::raceLine(standing, now), QStringLiteral("="));
  EXPECT_EQ(FleetTexts::tokensText(standing), QStringLiteral("—"));
}

TEST(FleetTexts, CtrlOpensInTheCockpit) {
  EXPECT_TRUE(FleetTexts::opensInCockpit(Qt::ControlModifier));
  EXPECT_TRUE(FleetTexts::opensInCockpit(Qt::ControlModifier | Qt::ShiftModifier));
  EXPECT_FALSE(FleetTexts::opensInCockpit(Qt::NoModifier));
  EXPECT_FALSE(FleetTexts::opensInCockpit(Qt::AltModifier | Qt::ShiftModifier));
}

TEST(FleetMonitorModel, LatestAlertsNewestFirstStable) {
  const QDateTime t = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
  QList<AlertEvent> feed;
  const int minutes[] = {1, 5, 3, 5, 2, 7, 4};
  for (int i = 0; i < 7; ++i) feed.append({QUuid::createUuid(), t.addSecs(60 * minutes[i]), AlertKind::sessionFinished,
                                           QString::number(i), std::nullopt});
  const QList<AlertEvent> latest = FleetMonitorModel::latestAlerts(feed);
  QStringList order;
  for (const AlertEvent& event : latest) order.append(event.message);
  EXPECT_EQ(order, QStringList({"5", "1", "3", "6", "2"})) << "equal times keep the feed's order";
}

}  // namespace
