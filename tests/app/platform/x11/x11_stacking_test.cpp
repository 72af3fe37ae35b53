// Where a window shown again after a capture goes back to in the window manager's stacking.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/x11/x11_stacking.h"

namespace {

using X11Stacking::WindowId;

struct StackingCase {
  const char* what;
  std::vector<WindowId> wereAbove;  // lowest first
  std::vector<WindowId> stacking;   // bottom to top, now
  std::optional<WindowId> sibling;
};

TEST(X11Stacking, AWindowShownOnTopGoesBackBelowTheLowestThatLayAboveIt) {
  constexpr WindowId ours = 7;
  const StackingCase cases[] = {
      {"put on top when managed again: below the lowest that lay above", {3, 4}, {1, 3, 4, ours}, 3},
      {"the lowest that lay above is gone: below the next", {3, 4}, {1, 4, ours}, 4},
      {"none of those above are left: it may stay on top", {3, 4}, {1, ours}, std::nullopt},
      {"not managed yet: nothing to ask", {3, 4}, {1, 3, 4}, std::nullopt},
      {"already below them: where it was", {3, 4}, {1, ours, 3, 4}, std::nullopt},
      {"nothing lay above it", {}, {1, 3, ours}, std::nullopt},
      {"between two that lay above: below the lower", {3, 4}, {1, 3, ours, 4}, 3},
  };
  for (const StackingCase& c : cases)
    EXPECT_EQ(X11Stacking::siblingToGoBelow(ours, c.wereAbove, c.stacking), c.sibling) << c.what;
}

}  // namespace
