// The popup from which the gateway setup sheet takes a starting point: a search field, the matching
// presets in their sections (each active row a flat button named "gatewayPreset:<id>", each
// unsupported row greyed with its reason and no button) and the footnote. A click on a local or
// remote preset calls `onPick` with it; a click on a preset with its own setup sheet calls
// `onOpenOwnSheet` with its kind (none: OpenRouter). Each click calls one of them once; the picker
// neither closes nor changes itself. The search starts empty. 340 wide, Qt::Popup. Main thread.
#pragma once

#include <QFrame>
#include <functional>
#include <optional>

#include "gateways/gateway_preset.h"
#include "gateways/setup/gateway_preset_sections.h"

class QLineEdit;
class QVBoxLayout;

class GatewayPresetPicker : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 340;

  GatewayPresetPicker(std::function<void(const GatewayPreset&)> onPick,
                      std::function<void(std::optional<VaultKind>)> onOpenOwnSheet,
                      GatewayPresetSections::SheetAvailable available = {}, QWidget* parent = nullptr);

  QLineEdit* searchField() const { return search_; }
  // The shown section titles as shown (upper case).
  QStringList sectionTitles() const;

 private:
  void refill();
  QWidget* sectionWidget(const GatewayPresetSections::Section& section);
  QWidget* activeRow(const GatewayPreset& preset, QWidget* parent);
  QWidget* unsupportedRow(const GatewayPreset& preset, QWidget* parent);

  std::function<void(const GatewayPreset&)> onPick_;
  std::function<void(std::optional<VaultKind>)> onOpenOwnSheet_;
  GatewayPresetSections::SheetAvailable available_;
  QLineEdit* search_ = nullptr;
  QWidget* list_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
};
