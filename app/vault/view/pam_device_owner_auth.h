// The device owner's authentication on this system: our password dialog over the given window,
// the password checked through PAM off the main thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/auth/device_owner_auth.h"
#include "platform/auth/pam_password_check.h"

class PamDeviceOwnerAuth : public DeviceOwnerAuth {
 public:
  explicit PamDeviceOwnerAuth(PamPasswordCheck check = PamPasswordCheck());

  // The window the dialog is modal to; none gives an application-modal dialog.
  void setParentWindow(QWidget* window) { parent_ = window; }

  // Cannot run without a screen for the dialog, or when PAM cannot start a transaction.
  Availability availability() override;
  void authenticate(const QString& reason, Completion done) override;

 private:
  PamPasswordCheck check_;
  QPointer<QWidget> parent_;
};
