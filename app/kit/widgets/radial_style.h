// The radial menu's look. There is no system glass material here, so `glass` draws the solid look.
#pragma once

enum class RadialStyle { glass, solid };
