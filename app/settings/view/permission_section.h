// The settings window's permissions: the section title and caption, the six rows (camera,
// microphone, speech recognition, screen recording, then Accessibility and notifications), the
// restart hint while screen recording is not granted, and the re-check row whose "Tudo pronto"
// mark shows while the four main permissions are granted. Follows the centre's changes. Main thread.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "settings/permission.h"

class PermissionRow;
class PermissionsCenter;
class QLabel;
class QPushButton;

class PermissionSection : public QWidget {
  Q_OBJECT
 public:
  explicit PermissionSection(PermissionsCenter& center, QWidget* parent = nullptr);

  const QList<PermissionRow*>& rows() const { return rows_; }
  QLabel* restartHint() const { return restartHint_; }
  QPushButton* recheckButton() const { return recheck_; }
  QWidget* readyMark() const { return ready_; }

 private:
  void addRow(Permission permission);
  QWidget* buildRecheckRow();
  void follow();

  QPointer<PermissionsCenter> center_;
  QList<PermissionRow*> rows_;
  QLabel* restartHint_ = nullptr;
  QPushButton* recheck_ = nullptr;
  QWidget* ready_ = nullptr;
};
