// The name a session goes by: the title the agent wrote into its transcript, else the name the
// agent's live record shows (an agent may write no title at all, and then names the session in
// its record: derived from the folder, generated, or given by the user).
#pragma once

#include <QString>
#include <optional>

namespace SessionTitle {

// `transcriptPath` may be empty (no transcript known yet).
std::optional<QString> of(const QString& sessionId, const QString& transcriptPath, qint64 tailBytes);

}  // namespace SessionTitle
