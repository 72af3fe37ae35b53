// Keeps the app's memory out of core files and away from other processes: once a vault is open the
// process holds its key and decrypted values, and a crash where cores are on would write them to
// disk. Switched off once, at the very start of main, for the whole life of the process.
#pragma once

namespace CoreDumps {

// Sets the soft core-size limit to 0 (the hard limit stays, so a terminal's own programs may raise
// theirs again) and marks the process not dumpable (PR_SET_DUMPABLE 0), which also keeps other
// processes of the same user from attaching to it or reading its memory. A program it executes is
// dumpable again. True when both took. Async-signal-safe; any thread.
bool switchOff();

}  // namespace CoreDumps
