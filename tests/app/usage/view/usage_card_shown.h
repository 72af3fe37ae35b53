// What a quota card shows, as text: its name, dot, note, rows (with their bars), reset line and
// window pips, so that a card set in place can be compared with one built from scratch.
#pragma once

#include <QLabel>
#include <QStringList>

#include "usage/view/usage_dot.h"
#include "usage/view/usage_metric_bar.h"
#include "usage/view/usage_metric_row.h"
#include "usage/view/usage_quota_card.h"
#include "usage/view/usage_window_pips.h"

inline QString shownColor(const std::optional<QColor>& color) { return color ? color->name(QColor::HexArgb) : "none"; }

inline QStringList cardShown(const UsageQuotaCard& card) {
  QStringList shown{"name " + card.nameLabel()->text(),
                    "dot " + (card.statusDot() ? shownColor(card.statusDot()->color()) : QStringLiteral("-")),
                    "note " + (card.note() ? card.note()->text() : QStringLiteral("-")),
                    "reset " + (card.resetLine() ? card.resetLine()->text() : QStringLiteral("-"))};
  for (const UsageMetricRow* row : card.rows()) {
    const UsageMetricBar* bar = row->bar();
    shown << QStringLiteral("row %1: %2 %3 [%4] bar %5 %6 %7")
                 .arg(row->objectName(), row->label()->text(), row->value()->text(),
                      row->sub() ? row->sub()->text() : QStringLiteral("-"), shownColor(bar->trackColor()),
                      shownColor(bar->fillColor()), QString::number(bar->fillFraction()));
  }
  if (const auto* pips = card.findChild<UsageWindowPips*>()) {
    QString line = QStringLiteral("pips hidden=%1").arg(pips->isHidden());
    for (const UsageWindowPips::Pip& pip : pips->pips()) line += " " + shownColor(pip.fill) + (pip.current ? "*" : "");
    shown << line;
  }
  return shown;
}
