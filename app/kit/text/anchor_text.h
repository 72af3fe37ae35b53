// The stored form of a panel anchor, "x,y" in bottom-left coordinates: written with each number
// in its shortest round-trip decimal form and at least one fraction digit (812.5,64.0); read by
// splitting at commas, dropping empty pieces and pieces that are not numbers, and taking exactly
// two numbers, else none.
#pragma once

#include <QPointF>
#include <QString>
#include <optional>

namespace AnchorText {

QString format(const QPointF& bottomLeftPoint);
std::optional<QPointF> parse(const QString& text);

}  // namespace AnchorText
