#include "teams/view/group_palette_popup.h"

#include <QMouseEvent>
#include <QPainter>

#include "groups/group_palette.h"
#include "teams/group_colour.h"
#include "groups/work_group_store.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

constexpr int kPalettePad = 8;
constexpr int kTitle = 16;
constexpr int kCell = 20;
constexpr int kPaletteGap = 6;
constexpr int kColumns = 5;
constexpr int kNoneEntry = 10;

}  // namespace

GroupPalettePopup::GroupPalettePopup(WorkGroupStore& groups, QString groupId, std::optional<QString> colorHex, QWidget* parent)
    : QWidget(parent, Qt::Popup), groups_(groups), groupId_(std::move(groupId)), colorHex_(std::move(colorHex)) {
  setObjectName(QStringLiteral("teamsPalette"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(sizeHint());
}

QSize GroupPalettePopup::sizeHint() const {
  return {kPalettePad * 2 + kColumns * kCell + (kColumns - 1) * kPaletteGap, kPalettePad * 2 + kTitle + 2 * kCell + kPaletteGap + 4 + 16};
}

void GroupPalettePopup::popUpBelow(const QPoint& global) {
  move(global + QPoint(0, 4));
  show();
}

QRect GroupPalettePopup::swatchRect(int index) const {
  const int column = index % kColumns;
  const int row = index / kColumns;
  return {kPalettePad + column * (kCell + kPaletteGap), kPalettePad + kTitle + row * (kCell + kPaletteGap), kCell, kCell};
}

QRect GroupPalettePopup::noneRect() const { return {kPalettePad, kPalettePad + kTitle + 2 * kCell + kPaletteGap + 4, width() - 2 * kPalettePad, 16}; }

QRect GroupPalettePopup::entryRect(int entry) const {
  if (entry == kNoneEntry) return noneRect();
  return entry >= 0 && entry < GroupPalette::swatches().size() ? swatchRect(entry) : QRect();
}

int GroupPalettePopup::entryAt(const QPoint& point) const {
  for (int entry = 0; entry <= kNoneEntry; ++entry)
    if (entryRect(entry).contains(point)) return entry;
  return -1;
}

void GroupPalettePopup::pick(int entry) {
  if (entry < 0) return;
  const std::optional<QString> hex =
      entry == kNoneEntry ? std::nullopt : std::optional<QString>(GroupPalette::swatches().value(entry));
  groups_.setColor(hex, groupId_);
  close();
}

void GroupPalettePopup::mouseReleaseEvent(QMouseEvent* event) { pick(entryAt(event->position().toPoint())); }

void GroupPalettePopup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(DisplayFonts::system(10, QFont::DemiBold));
  p.setPen(Theme::Colors::textTertiary());
  p.drawText(QRect(kPalettePad, kPalettePad, width() - 2 * kPalettePad, kTitle), Qt::AlignLeft | Qt::AlignTop, localized(QStringLiteral("Teams Color")));
  const QStringList& swatches = GroupPalette::swatches();
  for (int i = 0; i < swatches.size(); ++i) {
    const QRectF circle = QRectF(swatchRect(i)).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(GroupColour::of(swatches[i]).value_or(Qt::transparent));
    p.drawEllipse(circle);
    if (colorHex_ == swatches[i]) {
      p.setPen(QPen(Theme::Colors::textPrimary(), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
  }
  p.setFont(DisplayFonts::system(10));
  p.setPen(Theme::Colors::textSecondary());
  p.drawText(noneRect(), Qt::AlignLeft | Qt::AlignVCenter, localized(QStringLiteral("Teams Color None")));
}
