// The runtime coordinator's collaborators that tests do not look into, in their least forms.
#pragma once

#include "interaction/standalone_runtime_parts.h"

namespace runtimetest {

using RuntimeRig = StandaloneRuntimeParts;

}  // namespace runtimetest
