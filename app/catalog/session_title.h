// The name a session goes by: the title the agent wrote into its transcript, else the name the
// agent's live record shows (an agent may write no title at all, and then names the session in
// its record: derived from the folder, generated, or given by the user).
#pragma once

#include <QString>
#include <optional>

namespace SessionTitle {

// `transcriptPath` may be empty (no transcript known yet).
std::optional<QString> of(const QString& sessionId, const QString& transcriptPath, qint64 tailBytes);

// The title of the session a hook request came from: its transcript is found from the path the
// hook reported (else from the session id) and read from at most `kRequestTailBytes` of its end.
// The hook server calls it on its connection threads.
std::optional<QString> ofRequest(const QString& sessionId, const std::optional<QString>& transcriptPath);
inline constexpr qint64 kRequestTailBytes = 1048576;

}  // namespace SessionTitle
