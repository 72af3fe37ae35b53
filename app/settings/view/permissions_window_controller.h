// Owner of the one settings window: an ordinary titled window fixed at 460 × 680 that holds the
// settings view. It is made at the first show and kept for the life of the process (closing, by its ×,
// Escape or Ctrl+W, only hides it); it is centred once, on the overlay screen, so a position the user chose survives.
// Every show refreshes the permissions centre and the hook connector first, holds the "settings"
// Dock holder until the window closes, raises and activates the window, and logs
// "settings_shown" (the window, the Claude Code hook, the camera row). Main thread.
#pragma once

#include <QObject>
#include <QPointer>

#include "settings/view/permissions_view.h"

class QWidget;

class PermissionsWindowController : public QObject {
  Q_OBJECT
 public:
  explicit PermissionsWindowController(QObject* parent = nullptr);
  ~PermissionsWindowController() override;

  // Only the first call builds the view from `policy`, `usage` and `bindings`; every call
  // refreshes `center` and `connector`. `tester` replaces the Messages API's model test (tests).
  void show(PermissionsCenter& center, HookConnector& connector, Policy& policy, UsageStore* usage,
            SettingsBindings bindings, ModelProbe::Tester tester = {});

  QWidget* window() const { return window_; }
  PermissionsView* view() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build(PermissionsView::Parts parts);
  void bringForward();
  void logShown(const PermissionsCenter& center, const HookConnector& connector) const;

  QPointer<QWidget> window_;
  QPointer<PermissionsView> view_;
};
