// What the explorer's rows do outside the tree: copy an entry's path, reveal it in the file
// manager, open a file's diff sheet (or say that an untracked file has none). Toast texts are
// masked by the vault's redactor first. Main thread.
#pragma once

#include <QString>

class QWidget;
struct GitFileStatus;

namespace FileTreeActions {

// Puts the absolute path on the clipboard and toasts it shortened with "~".
void copyPath(const QString& path);
// The file manager with the item selected, else its folder opened.
void reveal(const QString& path);
// The staged diff for a record with an index code (conflicts too), the working-tree diff for a
// changed file, a toast for an untracked one; nothing without a record.
void openDiff(QWidget* over, const GitFileStatus* record, const QString& worktreeRoot);

}  // namespace FileTreeActions
