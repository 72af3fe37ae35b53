// Helpers every test may use: where things are, and waiting on the Qt event loop.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

namespace testenv {

// The fresh temporary HOME of this test process; its TMPDIR lies beside it.
QString home();
// A file or folder of the source tree, e.g. source("tests/app/support/fixtures").
QString source(const QString& relative);
// A built executable (pawlet, ferrule, ambrel, tools).
QString binary(const QString& name);
// Puts the fake agent CLI (tests/fakes) at ~/.local/bin/claude, where the app looks for the agent
// first, replacing any earlier copy; false when it cannot be copied there.
bool installFakeAgent();
// The whole file, or nothing when it cannot be read.
QByteArray readFile(const QString& path);
// Writes the file whole, making its folder first; false when that fails.
bool writeFile(const QString& path, const QByteArray& bytes);
// Writes the app's settings file under `home` (~/.config/Ambrel/ambrel.conf, as QSettings keeps
// it) with the interface language `code` ("pt", "en") chosen, as the app's settings window leaves
// it; the helpers print their lines in that language. False when it cannot be written.
bool chooseAppLanguage(const QString& home, const QString& code);
// Spins the Qt event loop until the predicate holds or the time runs out; returns the predicate.
// The default is generous: a wait that succeeds ends at once, and a loaded two-core CI machine
// running sanitizer builds in parallel can take seconds to schedule a thread.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::milliseconds(20000));

// The deadline of a wait on work that a loaded machine running sanitizer builds makes slow
// (starting the composition root, a helper process, an HTTP round trip).
inline constexpr std::chrono::seconds kSlowWait{30};

// Called once by the test main before anything else: fresh HOME with XDG folders, TMPDIR beside
// it, offscreen Qt, and no app variables inherited from the caller. The HOME is made in the user's
// folder of test homes in the system's temporary folder and held by this process; each start
// removes the homes there whose process is gone.
void setUpProcess();
// Removes the temporary HOME and TMPDIR.
void tearDownProcess();

}  // namespace testenv
