// The Teams sidebar of the standalone cockpit: the header ("Teams", "+" for a new empty team
// through the naming sheet, the collapse button), the scrolling lines (TeamsListView) and the
// resize handle over its trailing edge. Its width is the stored "cockpit.groupSidebarWidth"
// shown whole and kept to 190–460 points; a drag shows its width live and stores it once, at the
// end. Beside the cards it is exactly that wide from its first layout, unless its host leaves it
// less room (`setRoom`): it then narrows to that room, down to 190, and a drag stops there, so
// that a wide sidebar never pushes the columns beside the cockpit out of the window. Main thread
// only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "kit/widgets/resize_handle.h"
#include "teams/sidebar_width.h"
#include "teams/view/group_name_sheet.h"
#include "teams/view/teams_sidebar_log.h"
#include "teams/view/teams_sidebar_parts.h"

class TeamsListView;
class QAbstractButton;

class GroupSidebar : public QWidget {
  Q_OBJECT
 public:
  GroupSidebar(TeamsSidebarParts parts, std::function<void()> onCollapse, QWidget* parent = nullptr);

  // The resize handle, without its callbacks: an invisible 8-point strip whose drag shows whole
  // widths within 190–460 points.
  static ResizeHandle::Options handleOptions();

  TeamsListView* list() const { return list_; }
  ResizeHandle* resizeHandle() const { return handle_; }
  QAbstractButton* newTeamButton() const { return plus_; }
  QAbstractButton* collapseButton() const { return collapse_; }
  GroupNameSheet* nameSheet() const { return sheet_; }
  // The stored or dragged width, whole and kept to 190–460.
  int shownWidth() const;
  // The widest its host can give it now (no limit until told); it is then min(shownWidth, room),
  // never under 190.
  void setRoom(int room);
  GroupFilter filter() const { return parts_.filter ? parts_.filter() : GroupFilter::all(); }
  // Reads the filter and the stores again on the next turn of the event loop.
  void refresh();

  // The "+" button: opens the sheet with a suggested free name.
  void startNewTeam();
  // The sheet's Create: a name blank by the team-name rule keeps the sheet open.
  void criarGrupoVazio();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A column beside it moving the cockpit (one that leaves the row for a wider sidebar) moves
  // the sidebar on the screen without a move of its own: the layout event is written again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closeSheet();
  void buildHandle();
  void applyWidth();
  // Writes the layout event once the event loop has placed everything.
  void scheduleLog();

  TeamsSidebarParts parts_;
  std::function<void()> onCollapse_;
  TeamsListView* list_ = nullptr;
  ResizeHandle* handle_ = nullptr;
  QAbstractButton* plus_ = nullptr;
  QAbstractButton* collapse_ = nullptr;
  QPointer<GroupNameSheet> sheet_;
  std::optional<QString> novoGrupoNome_;
  std::optional<int> larguraAoVivo_;
  int room_ = SidebarWidth::kWidest;
  TeamsSidebarLog log_;
  bool logPending_ = false;
};
