// One permission row of the settings window: its symbol (the allow colour once granted), its title
// over its detail, and by state a "Granted" mark, a "Grant" button (asks) or an "Open Settings"
// button (opens the desktop's settings). The row follows its permission's state in the centre.
// Main thread.
#pragma once

#include <QPointer>
#include <QString>

#include "settings/perm_state.h"
#include "settings/permission.h"
#include "settings/view/settings_style.h"

class PermissionsCenter;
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

  PermissionRow(PermissionsCenter& center, Permission permission, const Texts& texts, QWidget* parent = nullptr);

  Permission permission() const { return permission_; }
  PermState shownState() const { return shown_; }
  QPushButton* grantButton() const { return grant_; }
  QPushButton* openSettingsButton() const { return openSettings_; }
  QWidget* grantedMark() const { return granted_; }

  // The symbol, title and detail of each permission's row.
  static Texts textsOf(Permission permission);

 private:
  void show(PermState state);

  QPointer<PermissionsCenter> center_;
  Permission permission_;
  PermState shown_ = PermState::notRequested;
  SettingsSymbol* symbol_ = nullptr;
  QPushButton* grant_ = nullptr;
  QPushButton* openSettings_ = nullptr;
  QWidget* granted_ = nullptr;
};
