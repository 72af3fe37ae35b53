// One connection to a launcher's inject socket: every byte written is typed into the agent's
// terminal. Non-blocking with a deadline, so a launcher that does not read cannot stall the caller.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace InjectConnection {

inline constexpr int kDeadlineMs = 1000;
// sun_path holds 108 bytes; paths are kept to 103, as the launcher's own are.
inline constexpr int kMaxPathBytes = 103;

// Connects to `path` and writes all of `bytes` before the deadline; false otherwise (a path that
// is too long, no listener, a launcher that stops reading). Closes the connection in every case.
// While it waits, `between` runs every few milliseconds (the main thread serves its events there).
bool send(const QString& path, const QByteArray& bytes, int deadlineMs = kDeadlineMs,
          const std::function<void()>& between = {});

}  // namespace InjectConnection
