#include "kit/widgets/theme_recolor.h"

#include <QPalette>
#include <QRegularExpression>
#include <QWidget>
#include <array>

namespace ThemeRecolor {
namespace {

// The colours that differ between the appearances.
const std::array<Theme::DynamicColor, 18>& schemedColors() {
  namespace C = Theme::Colors;
  static const std::array<Theme::DynamicColor, 18> colors{
      C::background, C::surface, C::elevated, C::rowFill, C::hairline, C::textPrimary,
      C::textSecondary, C::textTertiary, C::accent, C::allow, C::always, C::deny,
      C::cancel, C::plum, C::alarm, C::tendrelSurface, C::liveGreen, C::onTint};
  return colors;
}

bool recolorPalette(QPalette& palette, ColorScheme from, ColorScheme to) {
  bool changed = false;
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      if (r == QPalette::NoRole) continue;
      const QColor color = palette.color(g, r);
      if (const auto moved = counterpart(color, from, to); moved && *moved != color) {
        palette.setColor(g, r, *moved);
        changed = true;
      }
    }
  }
  return changed;
}

}  // namespace

std::optional<QColor> counterpart(const QColor& color, ColorScheme from, ColorScheme to) {
  if (!color.isValid() || color.alpha() == 0) return std::nullopt;
  for (const Theme::DynamicColor& palette : schemedColors()) {
    const QColor was = palette.resolve(from);
    if (was.alpha() == 0 || (was.rgb() & 0xFFFFFF) != (color.rgb() & 0xFFFFFF)) continue;
    // The colour may be the palette's at an opacity: the same share of the counterpart's.
    const double opacity = color.alphaF() / was.alphaF();
    if (opacity > 1.01) continue;
    return Theme::withOpacity(palette.resolve(to), opacity);
  }
  return std::nullopt;
}

QString recolorStyleSheet(const QString& sheet, ColorScheme from, ColorScheme to) {
  static const QRegularExpression hex(QStringLiteral("#([0-9a-fA-F]{8}|[0-9a-fA-F]{6})\\b"));
  QString out;
  qsizetype last = 0;
  for (auto it = hex.globalMatch(sheet); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    out += sheet.mid(last, match.capturedStart() - last);
    const QString text = match.captured();
    const auto moved = counterpart(QColor::fromString(text), from, to);
    out += moved ? moved->name(text.size() == 9 ? QColor::HexArgb : QColor::HexRgb) : text;
    last = match.capturedEnd();
  }
  out += sheet.mid(last);
  return out;
}

QPalette themedPalette(ColorScheme scheme, const QPalette& base) {
  namespace C = Theme::Colors;
  QPalette palette = base;
  auto set = [&palette](QPalette::ColorRole role, const QColor& color) {
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
  };
  set(QPalette::Window, C::background.resolve(scheme));
  set(QPalette::WindowText, C::textPrimary.resolve(scheme));
  set(QPalette::Base, C::surface.resolve(scheme));
  set(QPalette::AlternateBase, C::elevated.resolve(scheme));
  set(QPalette::Text, C::textPrimary.resolve(scheme));
  set(QPalette::PlaceholderText, C::textTertiary.resolve(scheme));
  set(QPalette::Button, C::elevated.resolve(scheme));
  set(QPalette::ButtonText, C::textPrimary.resolve(scheme));
  set(QPalette::BrightText, C::onTint.resolve(scheme));
  set(QPalette::ToolTipBase, C::elevated.resolve(scheme));
  set(QPalette::ToolTipText, C::textPrimary.resolve(scheme));
  set(QPalette::Highlight, C::accent.resolve(scheme));
  set(QPalette::HighlightedText, C::onTint.resolve(scheme));
  set(QPalette::Link, C::accent.resolve(scheme));
  set(QPalette::Light, C::elevated.resolve(scheme).lighter(130));
  set(QPalette::Midlight, C::elevated.resolve(scheme).lighter(115));
  set(QPalette::Mid, C::surface.resolve(scheme));
  set(QPalette::Dark, C::background.resolve(scheme).darker(130));
  set(QPalette::Shadow, QColor(0, 0, 0));
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
    palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, C::textTertiary.resolve(scheme));
  return palette;
}

QPalette applicationPalette(ColorScheme scheme, const QPalette& light) {
  return scheme == ColorScheme::light ? light : themedPalette(scheme, light);
}

void recolor(QWidget* root, ColorScheme from, ColorScheme to) {
  if (!root || from == to) return;
  QList<QWidget*> widgets = root->findChildren<QWidget*>();
  widgets.prepend(root);
  for (QWidget* widget : widgets) {
    if (widget->testAttribute(Qt::WA_SetPalette)) {
      QPalette palette = widget->palette();
      if (recolorPalette(palette, from, to)) widget->setPalette(palette);
    }
    if (const QString sheet = widget->styleSheet(); !sheet.isEmpty()) {
      const QString moved = recolorStyleSheet(sheet, from, to);
      if (moved != sheet) widget->setStyleSheet(moved);
    }
    widget->update();
  }
}

}  // namespace ThemeRecolor
