// The runtime coordinator's collaborators that tests do not look into, in their least forms.
#pragma once

#include "support/runtime/standalone_runtime_parts.h"

namespace runtimetest {

using RuntimeRig = StandaloneRuntimeParts;

}  // namespace runtimetest
