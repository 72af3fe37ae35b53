// The fleet's waiting count: 0 at first and a signal only when the count changes.
#include "fleet/fleet_waiting_count.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(FleetWaitingCount, SignalsOnlyWhenTheCountChanges) {
  FleetWaitingCount waiting;
  EXPECT_EQ(waiting.count(), 0);
  QSignalSpy changed(&waiting, &FleetWaitingCount::countChanged);
  for (const int count : {0, 2, 2, 1, 0}) waiting.setCount(count);
  ASSERT_EQ(changed.count(), 3);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
  EXPECT_EQ(changed.at(2).at(0).toInt(), 0);
}

}  // namespace
