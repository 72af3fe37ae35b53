// The folder chooser of a channel launch: the toolkit's own file dialog, folders only, titled
// "Choose Project Folder" with the accept button "Open Session Here", opened without blocking and
// answering once (nothing when cancelled). Main thread.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace FolderChooserDialog {

void choose(const QString& startFolder, std::function<void(const std::optional<QString>& folder)> answer);

}  // namespace FolderChooserDialog
