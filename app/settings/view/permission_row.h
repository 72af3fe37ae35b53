// One permission row of the settings window: its symbol (the allow colour once granted), its title
// over its detail, and by state a "Granted" mark, a "Grant" button (asks) or an "Open Settings"
// button (opens the desktop's settings). Where the computer lacks what the permission serves (a
// camera, a microphone, a speech model), a line says so, and neither the "Granted" mark nor the
// allow colour shows. The row follows its permission's state and what is missing in the centre.
// The first-run wizard's variant is smaller (system-font title, a "Required"/"Optional" tag under
// it, small buttons) and starts no second request while one is still waiting for its answer.
// Main thread.
#pragma once

#include <QPointer>
#include <QString>

#include "settings/perm_state.h"
#include "settings/permission.h"
#include "settings/view/settings_style.h"

class PermissionsCenter;
class QLabel;
class QPushButton;
class QWidget;

class PermissionRow : public SettingsCard {
  Q_OBJECT
 public:
  struct Texts {
    QString symbol;
    QString titleKey;
    QString detailKey;
  };

  // The wizard's rows carry a tag saying whether the permission is required.
  struct WizardVariant {
    bool required = true;
  };

  PermissionRow(PermissionsCenter& center, Permission permission, const Texts& texts, QWidget* parent = nullptr);
  PermissionRow(PermissionsCenter& center, Permission permission, const Texts& texts, WizardVariant variant,
                QWidget* parent = nullptr);

  Permission permission() const { return permission_; }
  PermState shownState() const { return shown_; }
  QPushButton* grantButton() const { return grant_; }
  QPushButton* openSettingsButton() const { return openSettings_; }
  QWidget* grantedMark() const { return granted_; }
  QLabel* missingLine() const { return missing_; }

  // The symbol, title and detail of each permission's row.
  static Texts textsOf(Permission permission);

  bool requestRunning() const { return requesting_; }

 private:
  void build(const Texts& texts, const WizardVariant* variant);
  QWidget* wordsOf(const Texts& texts, const WizardVariant* variant);
  void request();
  void show(PermState state);

  QPointer<PermissionsCenter> center_;
  Permission permission_;
  PermState shown_ = PermState::notRequested;
  SettingsSymbol* symbol_ = nullptr;
  QPushButton* grant_ = nullptr;
  QPushButton* openSettings_ = nullptr;
  QWidget* granted_ = nullptr;
  QLabel* missing_ = nullptr;
  bool oneRequestAtATime_ = false;
  bool requesting_ = false;
};
