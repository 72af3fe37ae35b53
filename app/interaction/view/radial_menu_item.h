// One item of the radial menu: its label (already localised), an optional symbol name, and what
// activating it does: descend into a submenu, run an action (after the menu has closed), close,
// or go back one level.
#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct RadialMenuItem;
using RadialMenuItems = std::vector<std::shared_ptr<RadialMenuItem>>;

struct RadialMenuItem {
  enum class Kind { submenu, run, close, back };

  QUuid id = QUuid::createUuid();
  QString title;
  std::optional<QString> systemImage;
  Kind kind = Kind::close;
  RadialMenuItems children;      // submenu
  std::function<void()> action;  // run

  static std::shared_ptr<RadialMenuItem> submenu(QString title, std::optional<QString> symbol, RadialMenuItems items) {
    auto item = std::make_shared<RadialMenuItem>();
    item->title = std::move(title);
    item->systemImage = std::move(symbol);
    item->kind = Kind::submenu;
    item->children = std::move(items);
    return item;
  }
  static std::shared_ptr<RadialMenuItem> run(QString title, std::optional<QString> symbol, std::function<void()> action) {
    auto item = std::make_shared<RadialMenuItem>();
    item->title = std::move(title);
    item->systemImage = std::move(symbol);
    item->kind = Kind::run;
    item->action = std::move(action);
    return item;
  }
  static std::shared_ptr<RadialMenuItem> plain(QString title, std::optional<QString> symbol, Kind kind) {
    auto item = std::make_shared<RadialMenuItem>();
    item->title = std::move(title);
    item->systemImage = std::move(symbol);
    item->kind = kind;
    return item;
  }
};
