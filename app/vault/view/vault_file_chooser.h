// The file choosers of the vault window, behind an interface so that offscreen tests answer them
// without a blocking dialog. Each calls back once: a path, or none when the user cancelled.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

class VaultFileChooser {
 public:
  using Answer = std::function<void(const std::optional<QString>& path)>;
  virtual ~VaultFileChooser() = default;
  // Where to save, proposing `fileName` in the home folder.
  virtual void chooseSaveLocation(QWidget* parent, const QString& fileName, Answer answer) = 0;
  // A portable vault file to open.
  virtual void chooseFileToOpen(QWidget* parent, Answer answer) = 0;
  // A dotenv file to import (".env", ".env.local", "prod.env"…, hidden files listed).
  virtual void chooseEnvFile(QWidget* parent, Answer answer) = 0;
};

// The toolkit's file dialogs, window-modal and opened with open().
class DialogVaultFileChooser : public VaultFileChooser {
 public:
  void chooseSaveLocation(QWidget* parent, const QString& fileName, Answer answer) override;
  void chooseFileToOpen(QWidget* parent, Answer answer) override;
  void chooseEnvFile(QWidget* parent, Answer answer) override;
};
