// The settings window's test rig: a permissions centre over fake sources, a hook connector whose
// helper folder the test fills, the denylist, an inert usage store, settings bindings over plain
// values (with their change notice), and a model test the test answers by hand.
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

#include "../fake_permission_sources.h"
#include "decisions/hook_connector.h"
#include "decisions/policy.h"
#include "settings/permissions_center.h"
#include "settings/settings_bindings.h"
#include "settings/view/permissions_window_controller.h"
#include "usage/usage_store.h"

// Plain values behind the bindings; `changed` is their change notice.
class FakeSettingsValues : public QObject {
  Q_OBJECT
 public:
  UILanguage uiLanguage = UILanguage::english;
  bool launchAtLogin = false;
  CockpitShortcut cockpitShortcut = CockpitShortcut::doubleCommand;
  CaptureShortcut captureShortcut = CaptureShortcut::option;
  bool analyticsEnabled = false;
  std::uint32_t overlayDisplayID = 0;
  int displayWrites = 0;
  int updateChecks = 0;

  SettingsBindings bindings();
  // Changes a value as another part of the app would, and says so.
  void changeElsewhere(const std::function<void(FakeSettingsValues&)>& change) {
    change(*this);
    Q_EMIT changed();
  }

 Q_SIGNALS:
  void changed();
};

struct SettingsViewRig {
  struct HeldTest {
    QString model;
    std::function<void(bool, const QString&)> done;
  };

  SettingsViewRig();

  // Shows the window (again).
  void show();
  PermissionsView* view() const { return controller.view(); }
  ModelProbe::Tester tester();

  QTemporaryDir helpers;
  std::shared_ptr<FakePermissionSources> sources = std::make_shared<FakePermissionSources>();
  std::unique_ptr<PermissionsCenter> center;
  std::unique_ptr<HookConnector> connector;
  Policy policy;
  UsageStore usage{UsageStore::Seams::inert()};
  FakeSettingsValues values;
  std::vector<HeldTest> tests;
  PermissionsWindowController controller;
};
