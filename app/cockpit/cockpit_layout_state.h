// How the cockpit lays its cards out: the layout and density (saved in the cockpit file), the grid
// plan they give, the card shown in full view, the card whose terminal is lent to the float, the
// tab's visibility, the card to scroll into view, and the terminals' font size (a setting).
//
// Main thread only. Every property notifies only when an assignment changes it; `revealToken`
// counts every reveal. A layout or density set before the cockpit file is restored is kept by the
// restore.
#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

#include "cockpit/cockpit_layout.h"

class CardFocus;
class CardRegistry;

class CockpitLayoutState : public QObject {
  Q_OBJECT
 public:
  using Layout = CockpitLayout;
  using Density = CockpitDensity;

  struct GridPlan {
    int columns = 1;
    double cardHeight = 0;
    double cardWidth = 0;
    bool operator==(const GridPlan&) const = default;
  };

  static inline const QString kTerminalFontSizeKey = QStringLiteral("cockpit.terminalFontSize");
  static constexpr double kMinFontSize = 8;
  static constexpr double kMaxFontSize = 24;
  static constexpr double kDefaultFontSize = 11;

  CockpitLayoutState(CardRegistry& registry, CardFocus& focus, QObject* parent = nullptr);

  Layout layout() const { return layout_; }
  void setLayout(Layout layout);
  Density density() const { return density_; }
  void setDensity(Density density);
  // The restore's layout and density, each unless one was set since this state was made; true when
  // either was kept (the cockpit file then needs writing with it).
  bool adoptSaved(Layout layout, Density density);
  static GridPlan plan(Layout layout, Density density, QSizeF in, double spacing);

  const std::optional<QUuid>& focused() const { return focused_; }
  void setFocused(const std::optional<QUuid>& id);
  const std::optional<QUuid>& floatedSessionId() const { return floatedSessionId_; }
  void setFloatedSessionId(const std::optional<QUuid>& id);
  bool isTerminalFloated(const QUuid& id) const { return floatedSessionId_ == id; }
  bool cockpitTabVisible() const { return cockpitTabVisible_; }
  void setCockpitTabVisible(bool visible);
  const std::optional<QUuid>& revealTarget() const { return revealTarget_; }
  int revealToken() const { return revealToken_; }
  void reveal(const std::optional<QUuid>& id);
  double terminalFontSize() const { return terminalFontSize_; }
  void setTerminalFontSize(double size);

  // The card alone in the window, with the keyboard.
  void enterFullView(const QUuid& id);
  void loanTerminalToFloat(const QUuid& id);

 Q_SIGNALS:
  void layoutChanged();
  void densityChanged();
  void focusedChanged();
  void floatedSessionIdChanged();
  void cockpitTabVisibleChanged();
  void revealTargetChanged();
  void revealTokenChanged();
  void terminalFontSizeChanged();

 private:
  void assignLayout(Layout layout);
  void assignDensity(Density density);

  CardRegistry& cards_;
  CardFocus& focus_;
  Layout layout_ = Layout::two;
  Density density_ = Density::four;
  // Set by setLayout and setDensity: the restore then keeps what was chosen.
  bool layoutChosen_ = false;
  bool densityChosen_ = false;
  std::optional<QUuid> focused_;
  std::optional<QUuid> floatedSessionId_;
  bool cockpitTabVisible_ = true;
  std::optional<QUuid> revealTarget_;
  int revealToken_ = 0;
  double terminalFontSize_ = kDefaultFontSize;
};
