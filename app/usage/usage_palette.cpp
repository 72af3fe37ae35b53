#include "usage/usage_palette.h"

// No model has a slot yet: every model draws in the overflow colour.
namespace UsagePalette {

std::optional<int> slotIndex(const QString&) { return std::nullopt; }
Theme::DynamicColor slot(int) { return overflow(); }
Theme::DynamicColor overflow() { return Theme::DynamicColor{Theme::rgb(0x8A, 0x88, 0x80), Theme::rgb(0x8A, 0x8A, 0x85)}; }
Theme::DynamicColor magnitude() { return Theme::DynamicColor{Theme::rgb(0x2A, 0x78, 0xD6), Theme::rgb(0x39, 0x87, 0xE5)}; }
Theme::DynamicColor forModel(const QString& shortName) {
  const std::optional<int> index = slotIndex(shortName);
  return index ? slot(*index) : overflow();
}

}  // namespace UsagePalette
