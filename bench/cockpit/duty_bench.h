// The tick's cache duties measured against the same tick without them.
#pragma once

// 40 resumed agent cards (20 supervised), every one due for a probe at every tick: prints the
// main-thread time of a tick with and without the duties and the transcript opens the duties made.
bool benchCacheDuties(int ticks);
