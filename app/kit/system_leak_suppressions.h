#pragma once

// Sanitizer builds: leaks inside system libraries that we do not own (the session bus, fonts, X)
// must not turn a clean run into a failed exit. Our own code is never listed here. Each
// executable defines __lsan_default_suppressions() itself (a static library's definition would
// not be linked in) and returns this list.
inline constexpr const char kSystemLeakSuppressions[] =
    "leak:libfontconfig.so\n"
    "leak:libQt6WebEngineCore.so\n"
    "leak:libdbus-1.so\n"
    "leak:libglib-2.0.so\n"
    "leak:libX11.so\n"
    // Qt Multimedia opens the sound server to list devices.
    "leak:libpulse.so\n"
    // The speech library's grammar parser leaks its tokens when a grammar does not parse.
    "leak:libsphinxbase.so\n";
