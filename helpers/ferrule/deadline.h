// Time left until a deadline, in the milliseconds poll(2) takes.
#pragma once

#include <chrono>

namespace Deadline {

using Clock = std::chrono::steady_clock;

// Milliseconds from now until `deadline`; 0 once it has passed.
int remainingMs(Clock::time_point deadline);

}  // namespace Deadline
