// The navigator's switches with the sleeping switch turned off and the others at their defaults:
// what the switch hides, and what it does not.
#pragma once

#include "navigation/model/navigator_filters.h"

inline NavigatorFilters sleepersHidden() {
  NavigatorFilters filters;
  filters.showDeferred = false;
  return filters;
}
