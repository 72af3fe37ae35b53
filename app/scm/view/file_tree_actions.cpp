#include "scm/view/file_tree_actions.h"

#include <QClipboard>
#include <QGuiApplication>

#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "kit/paths.h"
#include "kit/toaster.h"
#include "platform/dbus/file_manager_reveal.h"
#include "scm/diff/external_open.h"
#include "scm/diff/view/diff_viewer_presenter.h"
#include "scm/git_file_status.h"
#include "vault/env_redactor.h"

namespace FileTreeActions {

void copyPath(const QString& path) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(NativeName::display(path));
  const QString shown = NativeName::display(Paths::tildeShortened(path));
  const QString text = localizedFormat(QStringLiteral("Worktree Path Copied"), {shown});
  Toaster::shared().show(EnvRedactor::redact(text), Toaster::Style::success);
}

void reveal(const QString& path) {
  FileManagerReveal::reveal(path, [](const QString& folder) { ExternalOpen::folder(folder); });
}

void openDiff(QWidget* over, const GitFileStatus* record, const QString& worktreeRoot) {
  if (!record) return;
  const SourceControlArea area = record->area();
  if (area == SourceControlArea::untracked) {
    Toaster::shared().show(EnvRedactor::redact(localized(QStringLiteral("Source Control Untracked No Diff"))),
                           Toaster::Style::info);
    return;
  }
  DiffViewerPresenter::present(over, record->relativePath, area == SourceControlArea::staged, worktreeRoot);
}

}  // namespace FileTreeActions
