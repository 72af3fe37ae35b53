// The drawer under a card's terminal: along its top a handle that sets its height (shared by every
// card's drawer, see DrawerHeight), on the left the stage with the shown shell, on the right the
// list of the card's shells, where the user opens, switches, renames and closes them. Its colours
// follow the parent: neutral, supervised, or cold once the supervised parent's cache went cold.
//
// Main thread only. It keeps no model: which shell is shown and which shells exist come from the
// store's parts; only the height outlives it. A supervised parent's palette is worked out again on
// each step of the cockpit clock; a neutral parent never reads the clock. After a change it writes a
// "terminal_drawer" diagnostic event with the screen places of its handle, list rows, new-shell
// button, stage terminal and send button, for desktop tests.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>

#include "card/view/agent_typed_run_button.h"
#include "card/view/drawer_look.h"
#include "cockpit/card_view_parts.h"
#include "kit/widgets/resize_handle.h"

class CockpitSession;
class DrawerShellList;
class DrawerStage;
class TerminalHost;

class SessionTerminalDrawer : public QWidget {
  Q_OBJECT
 public:
  SessionTerminalDrawer(CockpitSession* parent, const CardViewParts& parts, QWidget* widgetParent = nullptr);

  // The handle along the top, without its callbacks: a 10-point strip with a capsule in its
  // middle that makes the drawer taller as it is dragged up, its live height within 120 to 560
  // points (starting from the nearest limit when the shown height lies outside them).
  static ResizeHandle::Options handleOptions();

  // Follows the card's shells, the shown one and the palette.
  void refresh();
  CockpitSession* shown() const;
  TerminalHost* host() const;
  QString message() const;
  AgentTypedRunButton* runButton() const;

  DrawerStage* stage() const { return stage_; }
  DrawerShellList* list() const { return list_; }
  ResizeHandle* handle() const { return handle_; }
  DrawerLook::Palette palette() const { return palette_; }
  // The height outside a drag, as stored.
  double drawerHeight() const { return drawerHeight_; }
  const std::optional<double>& liveHeight() const { return liveHeight_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void buildHandle();
  void applyHeight();
  void watchChildren();
  void childChanged(const QString& property);
  void refreshLook();
  void logDrawer() const;

  QPointer<CockpitSession> parent_;
  CardViewParts parts_;
  ResizeHandle* handle_ = nullptr;
  DrawerStage* stage_ = nullptr;
  DrawerShellList* list_ = nullptr;
  QList<QWidget*> dividers_;
  DrawerLook::Palette palette_ = DrawerLook::Palette::neutral;
  double drawerHeight_ = 0;
  std::optional<double> liveHeight_;
  // The drawer's diagnostic event, written once its layout has settled after a change.
  QTimer logTimer_;
};
