// The confirmation before a vault is deleted, behind an interface so that offscreen tests answer
// it without a blocking dialog. Calls back once with the answer.
#pragma once

#include <QString>
#include <functional>

class QWidget;

class VaultDeleteConfirmer {
 public:
  virtual ~VaultDeleteConfirmer() = default;
  virtual void confirm(QWidget* parent, const QString& vaultName, std::function<void(bool)> answer) = 0;
};

// A window-modal message box opened with open().
class DialogVaultDeleteConfirmer : public VaultDeleteConfirmer {
 public:
  void confirm(QWidget* parent, const QString& vaultName, std::function<void(bool)> answer) override;
};
