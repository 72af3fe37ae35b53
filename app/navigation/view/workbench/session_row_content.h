// The content of a session, shell or child-terminal row of the navigator. Its first line is
// painted by the content itself, at 0.55 opacity while the card sleeps: the place of a
// disclosure, the status dot, the program icon ("terminal" for a child terminal), the name and
// the supervisor's badge, which shows only where the whole name leaves it room. An agent row has the card's context bar (when the usage is known) and
// cache bar under it, 3 points high and indented 18; those bars redraw on the shared clock on
// their own. Refreshed in place from a new look. Main thread only.
#pragma once

#include <QWidget>
#include <optional>

#include "navigation/model/session_row_look.h"
#include "tendrel/tendrel_context_audit.h"

class CacheBarView;
class ContextBarView;
class QGraphicsOpacityEffect;

class SessionRowContent : public QWidget {
  Q_OBJECT
 public:
  static constexpr qreal sleepingOpacity = 0.55;

  SessionRowContent(const SessionRowLook& look, const std::optional<TendrelContextAudit>& audit,
                    QWidget* parent = nullptr);

  void apply(const SessionRowLook& look, const std::optional<TendrelContextAudit>& audit);
  const SessionRowLook& look() const { return look_; }
  qreal lineOpacity() const;
  ContextBarView* contextBar() const { return context_; }
  CacheBarView* cacheBar() const { return cache_; }
  QSize sizeHint() const override;
  // The name as painted at the row's width now, and the badge painted beside it.
  QString shownName() const;
  std::optional<NavigatorBadgeLook> shownBadge() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyBars(const std::optional<TendrelContextAudit>& audit);
  void placeBars();
  qreal nameX() const;

  SessionRowLook look_;
  ContextBarView* context_ = nullptr;
  CacheBarView* cache_ = nullptr;
};
