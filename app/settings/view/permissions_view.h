// The settings window's content: one scrolling column, 460 × 680, with no tabs: the agents'
// hook connections, the six permissions, the interface language, the overlay display, the general
// options, the denylist and help (only in a build with a feedback or support address). Every control applies its change at once. Showing the view
// refreshes the permissions centre and the hook connector and re-reads the screens; a change of
// interface language or appearance rebuilds the column in the new texts and colours, keeping the
// model test's state. Main thread.
#pragma once

#include <QPointer>
#include <QScrollArea>

#include "settings/model_probe.h"
#include "settings/settings_bindings.h"

class ConnectSection;
class DenylistSection;
class DisplaySection;
class GeneralSection;
class HelpSection;
class HookConnector;
class LanguageRow;
class PermissionSection;
class PermissionsCenter;
class Policy;
class UsageStore;

class PermissionsView : public QScrollArea {
  Q_OBJECT
 public:
  static constexpr int kWidth = 460;
  static constexpr int kHeight = 680;

  struct Parts {
    PermissionsCenter* center = nullptr;
    HookConnector* connector = nullptr;
    Policy* policy = nullptr;
    UsageStore* usage = nullptr;
    SettingsBindings bindings;
    // The model test; the Messages API's probe when empty.
    ModelProbe::Tester tester;
  };

  explicit PermissionsView(Parts parts, QWidget* parent = nullptr);

  ConnectSection* connectSection() const { return connect_; }
  PermissionSection* permissionSection() const { return permissions_; }
  LanguageRow* languageRow() const { return language_; }
  DisplaySection* displaySection() const { return display_; }
  GeneralSection* generalSection() const { return general_; }
  DenylistSection* denylistSection() const { return denylist_; }
  // None in a build without a feedback or support address.
  HelpSection* helpSection() const { return help_; }
  ModelProbe& modelProbe() { return probe_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  void applyBackground();

  Parts parts_;
  ModelProbe probe_;
  ConnectSection* connect_ = nullptr;
  PermissionSection* permissions_ = nullptr;
  LanguageRow* language_ = nullptr;
  DisplaySection* display_ = nullptr;
  GeneralSection* general_ = nullptr;
  DenylistSection* denylist_ = nullptr;
  HelpSection* help_ = nullptr;
};
