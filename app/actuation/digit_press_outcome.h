// The coordinator's answer to a digit's first key-down: let it through, or swallow it and its
// key-up because it started a hold.
#pragma once

enum class DigitPressOutcome { ignored, consume };
