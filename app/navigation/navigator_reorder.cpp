#include "navigation/navigator_reorder.h"

#include "card/cockpit_session.h"
#include "kit/paths.h"

namespace NavigatorReorder {

bool areSiblings(const CockpitSession& a, const CockpitSession& b,
                 const std::function<QString(const CockpitSession&)>& cwd) {
  const auto& parentA = a.parentSessionId();
  const auto& parentB = b.parentSessionId();
  if (parentA && parentB) return *parentA == *parentB;
  if (parentA || parentB) return false;
  return Paths::canonical(cwd(a)) == Paths::canonical(cwd(b));
}

}  // namespace NavigatorReorder
