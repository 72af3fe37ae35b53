#include "usage/usage_palette.h"

#include <QStringList>
#include <array>

#include "transcripts/usage_pricing.h"

namespace {

struct PaletteSlot {
  const char* model;
  Theme::DynamicColor color;
};

constexpr Theme::DynamicColor fromHex(QRgb light, QRgb dark) { return {0xFF000000u | light, 0xFF000000u | dark}; }

constexpr std::array<PaletteSlot, UsagePalette::kSlotCount> kSlots{{
    {"claude-opus-5", fromHex(0x2A78D6, 0x3987E5)},
    {"claude-opus-4-8", fromHex(0xEB6834, 0xD95926)},
    {"claude-fable-5", fromHex(0x1BAF7A, 0x199E70)},
    {"claude-sonnet-5", fromHex(0xEDA100, 0xC98500)},
    {"claude-haiku-4-5", fromHex(0xE87BA4, 0xD55181)},
    {"claude-opus-4-7", fromHex(0x008300, 0x008300)},
}};

constexpr Theme::DynamicColor kOverflow = fromHex(0x8A8880, 0x8A8A85);

// The short names of the slots' models, computed once.
const QStringList& slotShortNames() {
  static const QStringList names = [] {
    QStringList result;
    for (const PaletteSlot& slot : kSlots) result.append(UsagePricing::shortName(QString::fromLatin1(slot.model)));
    return result;
  }();
  return names;
}

}  // namespace

namespace UsagePalette {

std::optional<int> slotIndex(const QString& shortName) {
  const qsizetype index = slotShortNames().indexOf(shortName, 0);
  if (index < 0) return std::nullopt;
  return static_cast<int>(index);
}

Theme::DynamicColor slot(int index) {
  if (index < 0 || index >= kSlotCount) return kOverflow;
  return kSlots[static_cast<std::size_t>(index)].color;
}

Theme::DynamicColor overflow() { return kOverflow; }
Theme::DynamicColor magnitude() { return kSlots[0].color; }

Theme::DynamicColor forModel(const QString& shortName) {
  const std::optional<int> index = slotIndex(shortName);
  return index ? slot(*index) : kOverflow;
}

}  // namespace UsagePalette
