#include "decisions/permission_option.h"

#include "kit/localization_manager.h"

QList<PermissionOption> permissionMenu() {
  struct Row {
    Decision decision;
    const char* titleKey;
    const char* subtitleKey;
  };
  static constexpr Row rows[] = {
      {Decision::allow, "Perm Allow Title", "Perm Allow Subtitle"},
      {Decision::allowAlways, "Perm Always Title", "Perm Always Subtitle"},
      {Decision::deny, "Perm Deny Title", "Perm Deny Subtitle"},
      {Decision::pass, "Perm Cancel Title", "Perm Cancel Subtitle"},
  };
  QList<PermissionOption> menu;
  menu.reserve(4);
  for (const Row& row : rows)
    menu.append({row.decision, localized(QLatin1String(row.titleKey)),
                 localized(QLatin1String(row.subtitleKey))});
  return menu;
}
