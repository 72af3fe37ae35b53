// The advice about the subscription plan for a report's range, in declaration order; `none` when
// there were too few quota ceiling hits to advise anything.
#pragma once

enum class PlanAdvice { planIsTheLimit, ceilingIsTheConstraint, comeBackSooner, none };
