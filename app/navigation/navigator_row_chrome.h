// Everything a navigator row shows around its caller-supplied content: indentation, selection,
// muting, favourite tint, accent rail, hover hint, trailing meta text and sync badges, inline
// actions, drag grip, menu, height and click action; and the geometry that follows from it.
#pragma once

#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "navigation/navigator_row_action.h"
#include "navigation/navigator_row_drag.h"
#include "navigation/navigator_sync_meta.h"
#include "kit/theme.h"

enum class NavigatorRowAccent { none, tendrel, cold };

struct NavigatorRowChrome {
  static constexpr int indentStep = 14;
  static constexpr int actionWidth = 22;  // a 21-point button and 1 of spacing
  static constexpr int menuWidth = 26;    // the 25-point menu button and 1 of spacing

  QString id;
  int depth = 0;  // below 0 counts as 0
  bool isSelected = false;
  bool isMuted = false;
  bool isFavorite = false;
  NavigatorRowAccent accent = NavigatorRowAccent::none;
  std::optional<QString> hintTitle;
  QString hint;
  std::optional<QString> meta;
  std::optional<Theme::DynamicColor> metaTint;
  std::optional<NavigatorSyncMeta> syncMeta;
  std::vector<NavigatorRowAction> actions;
  std::optional<NavigatorRowDrag> drag;
  bool showsMenu = false;
  double height = 28;
  std::function<void()> onTap;

  int handlePad() const { return drag ? 12 : 0; }
  int indent() const { return indentStep * std::max(depth, 0); }
  // The rail's width, reserved on the trailing side whether it shows or not.
  int railWidth() const {
    if (actions.empty() && !showsMenu) return 0;
    return actionWidth * static_cast<int>(actions.size()) + (showsMenu ? menuWidth : 0) + 6;
  }
  int trailingPad() const { return railWidth() > 0 ? railWidth() : 6; }
  int contentInset() const { return 8 + handlePad() + indent(); }
  int accentRailX() const { return 2 + handlePad() + indent(); }
  int guideX(int level) const { return 8 + handlePad() + indentStep * level + 6; }
  bool showsSync() const { return syncMeta && (syncMeta->showsBase() || syncMeta->showsRemote()); }
  bool showsCluster() const { return showsSync() || meta.has_value(); }
};
