// The scrolling content of the Teams sidebar: its lines drawn in one widget, with their clicks,
// drags, drops, menus and the one inline rename field (what they then do is TeamsLineCommands'). A reload rebuilds the lines as values
// (TeamsSidebarLines) at most once per event-loop turn, however many store signals arrive, and
// repaints only the lines that differ; no widget is made for a line. The rename field, the hover
// and the drop target are kept by line key, so a reload leaves them in place.
//
// Main thread only. Does nothing once a cockpit part has gone.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "teams/teams_sidebar_lines.h"
#include "teams/view/teams_line_commands.h"
#include "teams/view/teams_line_layout.h"
#include "teams/view/teams_line_lookups.h"
#include "teams/view/teams_line_painter.h"
#include "teams/view/teams_rename_field.h"
#include "teams/view/teams_sidebar_parts.h"

class GroupPalettePopup;

class TeamsListView : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kFavoritesOpenKey = QStringLiteral("cockpit.favoritesOpen");

  explicit TeamsListView(TeamsSidebarParts parts, QWidget* parent = nullptr);

  // Asks for one reload on the next turn of the event loop.
  void scheduleReload();
  void reloadNow();
  const QList<TeamsLine>& lines() const { return lines_; }
  int lineIndex(const QString& key) const;
  QRect lineRect(int index) const;
  // Lines repainted by the last reload, and reloads done.
  int repaintedByLastReload() const { return repainted_; }
  int reloads() const { return reloads_; }
  TeamsRenameField* renameField() const { return field_; }
  const std::optional<QString>& dropTarget() const { return dropTarget_; }

  // What the sidebar's lines and drops do (the mouse calls them; tests too).
  void activate(int index, TeamsLinePainter::Part part);
  void doubleActivate(int index);
  bool dropTexts(const QStringList& texts, const std::optional<QString>& groupId);
  void startGroupRename(const QString& groupId);
  void startSessionRename(const std::optional<QString>& sessionId, const QString& name);
  void commitRename();
  void cancelRename();

  QSize sizeHint() const override;

 Q_SIGNALS:
  // A reload ran (whether or not a line changed).
  void reloaded();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool event(QEvent* event) override;

 private:
  TeamsSidebarLines::Inputs inputs(const QList<CockpitSession*>& cards, const QList<FavoriteInfo>& favorites);
  void forgetLookupsAndReload();
  void relayout();
  void placeField();
  void repaintLine(const QString& key);
  void setHover(const QString& key, TeamsLinePainter::Part part);
  void setDropTarget(const std::optional<QString>& key);
  std::optional<QString> dropGroupAt(const QPoint& point, bool* onTarget) const;
  int lineAt(const QPoint& point) const;
  void clickRow(const TeamsLine& line);
  void openPalette(const TeamsLine& line);
  void startDrag(const TeamsLine& line, const QString& text);
  void updatePulse();
  void watchCards();
  void cardChanged(const QString& property);

  TeamsSidebarParts parts_;
  TeamsLineCommands commands_{parts_};
  TeamsLineLookups lookups_;
  QList<TeamsLine> lines_;
  TeamsLineLayout layout_;
  QList<FavoriteInfo> favorites_;  // newest first, as SessionPrefs last announced them
  bool favoritesOpen_ = false;     // "cockpit.favoritesOpen", read once and written here
  bool reloadPending_ = false;
  int repainted_ = 0;
  int reloads_ = 0;
  QString hoverKey_;
  TeamsLinePainter::Part hoverPart_ = TeamsLinePainter::Part::body;
  std::optional<QString> dropTarget_;  // a team id, or "" for the ungrouped block
  TeamsRenameField* field_ = nullptr;
  QTimer singleClick_;
  QString pendingClickKey_;
  QTimer pulse_;
  bool pulsePhase_ = false;
  int pressIndex_ = -1;
  QPoint pressPos_;
  QPointer<GroupPalettePopup> palette_;
};
