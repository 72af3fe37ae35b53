// The looping video the phone page plays to keep a phone's screen awake where the browser has no
// wake lock: 1 s of black, 25 frames at 2 x 2, H.264, no audio, MP4 (made by
// scripts/make-nosleep-video.sh). A constant; any thread.
#pragma once

#include <QByteArray>

namespace MobileNoSleepVideo {

// The MP4 file's bytes.
QByteArray noSleepVideoData();

}  // namespace MobileNoSleepVideo
