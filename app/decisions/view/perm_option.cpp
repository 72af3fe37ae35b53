#include "decisions/view/perm_option.h"

#include "decisions/permission_option.h"

Theme::DynamicColor tintFor(Decision decision) {
  switch (decision) {
    case Decision::allow: return Theme::Colors::allow;
    case Decision::allowAlways: return Theme::Colors::always;
    case Decision::deny: return Theme::Colors::deny;
    default: return Theme::Colors::cancel;
  }
}

const QList<PermOption>& permOptions() {
  static const QList<PermOption> options = [] {
    QList<PermOption> list;
    const QList<PermissionOption> menu = permissionMenu();
    for (qsizetype i = 0; i < menu.size(); ++i)
      list.append({static_cast<int>(i + 1), menu[i].decision, menu[i].title, menu[i].subtitle,
                   tintFor(menu[i].decision)});
    return list;
  }();
  return options;
}
