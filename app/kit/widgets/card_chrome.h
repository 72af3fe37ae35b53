// Foreground colours a session card hands down to the controls drawn on it, so that they stay
// legible on the strong supervised-card surfaces. A card sets its chrome once on its root widget;
// every widget inside reads it through `CardChrome::of`, which falls back to the ordinary palette
// outside any card.
#pragma once

#include <optional>

#include "kit/theme.h"
#include "kit/widgets/paint_color.h"

class QWidget;

struct CardChrome {
  Theme::DynamicColor primary;
  Theme::DynamicColor secondary;
  Theme::DynamicColor tertiary;
  Theme::DynamicColor hover;

  bool operator==(const CardChrome& other) const = default;

  static const CardChrome tendrel;
  static const CardChrome cold;
  // The ordinary palette: textPrimary, textSecondary, textTertiary, rowFill.
  static CardChrome ordinary();

  // Sets (or clears) the chrome of a card's root widget.
  static void set(QWidget* cardRoot, const std::optional<CardChrome>& chrome);
  // The chrome of the nearest enclosing card, if any.
  static std::optional<CardChrome> find(const QWidget* widget);
  // `find`, else the ordinary palette.
  static CardChrome of(const QWidget* widget);
  // The colour `role` (&CardChrome::tertiary…) of the chrome of the widget painting it.
  static PaintColor read(Theme::DynamicColor CardChrome::* role);
};
