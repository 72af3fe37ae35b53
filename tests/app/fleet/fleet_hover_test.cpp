// The open state of the fleet monitor's body, on a fake clock.
#include <gtest/gtest.h>

#include "fleet/fleet_hover.h"

namespace {

struct Step {
  const char* what;
  double at;
  enum { enter, leave, tick, lamp } event;
  bool pinned;
  bool expanded;  // after the step
};

void run(const char* name, const std::vector<Step>& steps) {
  FleetHover hover;
  for (const Step& s : steps) {
    switch (s.event) {
      case Step::enter: hover.enter(s.at, s.pinned); break;
      case Step::leave: hover.leave(s.at, s.pinned); break;
      case Step::tick: hover.advance(s.at); break;
      case Step::lamp: hover.openNow(); break;
    }
    EXPECT_EQ(hover.expandido(), s.expanded) << name << ": " << s.what << " at " << s.at;
  }
}

TEST(FleetHover, OpensAfterFourTenthsAndClosesAfterEightTenths) {
  run("rest and leave", {{"enter", 0, Step::enter, false, false},
                         {"not yet", 0.39, Step::tick, false, false},
                         {"open", 0.4, Step::tick, false, true},
                         {"leave", 2, Step::leave, false, true},
                         {"still open", 2.79, Step::tick, false, true},
                         {"closed", 2.8, Step::tick, false, false}});
  run("a quick pass opens nothing", {{"enter", 0, Step::enter, false, false},
                                     {"leave", 0.3, Step::leave, false, false},
                                     {"the old opening's time", 0.5, Step::tick, false, false}});
  run("coming back keeps it open", {{"enter", 0, Step::enter, false, false},
                                    {"open", 0.5, Step::tick, false, true},
                                    {"leave", 1, Step::leave, false, true},
                                    {"back", 1.5, Step::enter, false, true},
                                    {"past the closing's time", 2, Step::tick, false, true}});
  run("the pin holds it open", {{"enter", 0, Step::enter, false, false},
                                {"open", 0.4, Step::tick, false, true},
                                {"leave while pinned", 1, Step::leave, true, true},
                                {"long after", 10, Step::tick, true, true}});
  run("the alert lamp opens at once", {{"click", 0, Step::lamp, false, true},
                                       {"leave", 1, Step::leave, false, true},
                                       {"closes", 1.8, Step::tick, false, false}});
}

TEST(FleetHover, PinnedShowsTheBodyWhileClosed) {
  FleetHover hover;
  EXPECT_TRUE(hover.bodyShown(true));
  EXPECT_FALSE(hover.bodyShown(false));
  hover.enter(0, true);
  EXPECT_FALSE(hover.opening()) << "pinned: entering schedules nothing";
  EXPECT_FALSE(hover.nextDue());
  hover.enter(5, false);
  ASSERT_TRUE(hover.nextDue());
  EXPECT_DOUBLE_EQ(*hover.nextDue(), 5.4);
}

}  // namespace
