// One row of the permission menu, and the menu itself: the four fixed choices of a permission
// request, numbered 1 to 4 on every surface (digit keys and finger counts follow the numbers).
#pragma once

#include <QList>
#include <QString>

#include "decisions/decision.h"

struct PermissionOption {
  Decision decision;
  QString title;     // localised
  QString subtitle;  // localised

  bool operator==(const PermissionOption&) const = default;
};

// allow, allow always, deny, cancel (which answers pass); texts looked up in the current
// interface language each time it is called.
QList<PermissionOption> permissionMenu();
