// Whether the hand drives the mouse pointer.
#pragma once

enum class PointerMode { off, cursor };
