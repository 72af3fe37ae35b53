// The bash script that starts a channel session in a folder: it removes itself first, changes to
// the folder (or says it is missing and exits 1), prints the session's heading and the hint to
// keep the window open, then replaces itself with the launcher ("ferrule launch", followed by the
// arguments it hands the agent). Every inserted
// text is single-quoted, so no folder name, text or helper path is ever expanded by the shell.
//
// Each script is a new file of its own (mkstemp, mode 0700) in a private folder (mode 0700, owned
// by this user): $XDG_RUNTIME_DIR/ambrel/launch, else ~/.ambrel/launch. Any thread.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace ChannelLaunchScript {

struct Texts {
  QString folderNotFound;  // printed before the folder when it cannot be entered
  QString sessionTitle;    // printed before the folder's last component and "=="
  QString keepWindowOpen;
};

// The localised texts, looked up now (main thread).
Texts localizedTexts();

// The script for `folder`, ending with the launcher's line and no line break after it;
// `agentArguments` follow "launch", each quoted.
QString compose(const QString& folder, const QString& helperPath, const Texts& texts,
                const QStringList& agentArguments = {});

// The private folder the scripts go in, created (and its mode tightened) when needed; nothing
// when it cannot be made private to this user.
std::optional<QString> launchFolder();
// Writes `script` to a new file in the launch folder; its path, or nothing on any failure (a
// partly written file is removed).
std::optional<QString> write(const QString& script);

}  // namespace ChannelLaunchScript
