// The chooser of the vault sync folder, behind an interface so that offscreen tests answer it
// without a blocking dialog. Calls back once: the chosen folder, or none when the user cancelled.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

class VaultSyncFolderChooser {
 public:
  using Answer = std::function<void(const std::optional<QString>& folder)>;
  virtual ~VaultSyncFolderChooser() = default;
  virtual void chooseFolder(QWidget* parent, const QString& startFolder, Answer answer) = 0;
};

// The toolkit's folder dialog, window-modal and opened with open(); its showing is told to the
// debug log.
class DialogVaultSyncFolderChooser : public VaultSyncFolderChooser {
 public:
  void chooseFolder(QWidget* parent, const QString& startFolder, Answer answer) override;
};
