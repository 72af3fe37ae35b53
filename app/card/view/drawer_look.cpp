#include "card/view/drawer_look.h"

#include "card/cockpit_session.h"
#include "card/view/cockpit_card_state.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(float(color.alphaF() * opacity));
  return color;
}

}  // namespace

namespace DrawerLook {

bool isColdParent(const CockpitSession& parent, const QDateTime& now) {
  if (!CockpitCardState::isSupervised(parent)) return false;
  return CockpitCardState::isCold(true, parent.cacheBar(), now);
}

Palette paletteOf(const CockpitSession& parent, const QDateTime& now) {
  if (!CockpitCardState::isSupervised(parent)) return Palette::neutral;
  return isColdParent(parent, now) ? Palette::cold : Palette::supervised;
}

DrawerColors colors(Palette palette) {
  namespace C = Theme::Colors;
  switch (palette) {
    case Palette::neutral:
      return {C::surface(), C::background(), C::hairline(), C::textPrimary(), C::textSecondary(), C::textTertiary(),
              C::rowFill(), withOpacity(C::rowFill(), 0.5)};
    case Palette::supervised:
      return {Qt::transparent, Qt::transparent, C::tendrelTrack(), C::onTendrel(), C::onTendrelSecondary(),
              C::onTendrelTertiary(), withOpacity(C::tendrelTrack(), 0.55), withOpacity(C::tendrelTrack(), 0.28)};
    case Palette::cold:
      return {Qt::transparent, Qt::transparent, C::coldTrack(), C::onCold(), C::onColdSecondary(), C::onColdTertiary(),
              withOpacity(C::coldTrack(), 0.55), withOpacity(C::coldTrack(), 0.28)};
  }
  return {};
}

QString pasteButtonTitle(const CockpitSession* parentOfShown) {
  const bool shell = parentOfShown && parentOfShown->program().isShell();
  return localized(shell ? QStringLiteral("Terminal Send To Parent") : QStringLiteral("Terminal Send To Session"));
}

}  // namespace DrawerLook
