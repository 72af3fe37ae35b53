// One navigator row: the caller's content in the fixed geometry its chrome describes. The leading
// inset is 8 + 12 with a drag grip + 14 per depth level, with a 1-point guide line per level; the
// trailing inset is the action rail's width whether the rail shows or not, so nothing shifts when
// the pointer enters; the meta text, which fades while the rail shows, lies over that width. The background is a radius-8 rounded rectangle: the favourite tint under
// the selection tint (accent at 12 %) or, unselected, the hover tint. The rail, the grip and the
// fading of the meta text follow the row's own `hovering` flag. A muted row is drawn at 58 %.
// Rows are reused: `setChrome` applies a new chrome in place and keeps `hovering`.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "navigation/navigator_row_chrome.h"
#include "navigation/view/navigator_row_menu.h"

class NavigatorDragHandle;
class NavigatorHintModifier;
class IconButton;
class NavigatorSyncBadges;
class QMenu;

class NavigatorRowView : public QWidget {
  Q_OBJECT
 public:
  static constexpr qreal mutedOpacity = 0.58;
  static constexpr qreal radius = 8;

  // Takes ownership of the content widget.
  NavigatorRowView(NavigatorRowChrome chrome, QWidget* content, NavigatorMenuBuilder menu, QWidget* parent = nullptr);
  ~NavigatorRowView() override;

  void setChrome(NavigatorRowChrome chrome);
  void setMenu(NavigatorMenuBuilder menu);
  const NavigatorRowChrome& chrome() const { return chrome_; }
  QWidget* content() const { return content_; }
  bool hovering() const { return hovering_; }
  bool showsRail() const { return hovering_ && chrome_.railWidth() > 0; }

  // The children and painted parts, for the navigator and its tests.
  QWidget* actionRail() const { return rail_; }
  const std::vector<IconButton*>& actionButtons() const { return buttons_; }
  NavigatorRowMenu* menuButton() const { return menuButton_; }
  NavigatorDragHandle* dragHandle() const { return handle_; }
  NavigatorSyncBadges* syncBadges() const { return badges_; }
  QRectF metaRect() const;
  // Where the rail puts the action at `index` (or, at `actions.size()`, the menu button), in the
  // row's coordinates, whether or not the rail is built yet (it is at the first hover).
  QRect railButtonRect(size_t index) const;
  qreal metaOpacity() const { return showsRail() ? 0 : 1; }
  // The row's menu filled by its builder; none when the chrome has no menu.
  std::unique_ptr<QMenu> buildMenu() const;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void setHovering(bool hovering);
  void applyExtras();
  void ensureRail();
  void layoutChildren();
  int syncBadgesRight() const;
  int clusterLeft() const;
  qreal metaWidth() const;
  void measureMeta();
  bool hitsShape(const QPointF& point) const;

  NavigatorRowChrome chrome_;
  QWidget* content_;
  NavigatorMenuBuilder menu_;
  bool hovering_ = false;
  bool pressed_ = false;
  qreal metaWidth_ = 0;
  NavigatorHintModifier* hint_;
  NavigatorDragHandle* handle_ = nullptr;
  NavigatorSyncBadges* badges_ = nullptr;
  QWidget* rail_ = nullptr;
  std::vector<IconButton*> buttons_;
  NavigatorRowMenu* menuButton_ = nullptr;
};
