// The sheets the vault window presents but other features build: the OpenRouter setup sheet, the
// gateway setup sheet and the sync sheet. The shell registers one factory per kind on the window
// controller, which hands them to every vault view it makes. A kind with no factory leaves its
// entry disabled and its requests unanswered. A factory returns a new window-modal sheet parented
// to `parent` (the view opens it with open()), or none. Main thread.
#pragma once

#include <QString>
#include <array>
#include <functional>

class EnvVaultStore;
class QDialog;
class QWidget;

enum class VaultSheetKind { openRouterSetup, gatewaySetup, sync };

// What a factory gets: the vault store, a way to select the vault a sheet creates, the parent.
struct VaultSheetRequest {
  EnvVaultStore& store;
  std::function<void(const QString& vaultId)> select;
  QWidget* parent = nullptr;
};

using VaultSheetFactory = std::function<QDialog*(const VaultSheetRequest&)>;

class VaultSheetFactories {
 public:
  void set(VaultSheetKind kind, VaultSheetFactory factory) { factories_[index(kind)] = std::move(factory); }
  bool has(VaultSheetKind kind) const { return static_cast<bool>(factories_[index(kind)]); }
  // The new sheet, or none when the kind has no factory.
  QDialog* make(VaultSheetKind kind, const VaultSheetRequest& request) const {
    return has(kind) ? factories_[index(kind)](request) : nullptr;
  }

 private:
  static std::size_t index(VaultSheetKind kind) { return static_cast<std::size_t>(kind); }
  std::array<VaultSheetFactory, 3> factories_;
};
