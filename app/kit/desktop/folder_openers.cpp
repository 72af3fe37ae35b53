#include "kit/desktop/folder_openers.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>

#include "kit/desktop/desktop_applications.h"
#include "kit/desktop/desktop_entry_launcher.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/name_order.h"

namespace FolderOpeners {
namespace {

std::optional<Apps>& cache() {
  static std::optional<Apps> value;
  return value;
}

int priorityOf(const QString& desktopId) {
  const auto& table = preferidos();
  for (size_t p = 0; p < table.size(); ++p)
    if (table[p].contains(desktopId)) return static_cast<int>(p);
  return -1;
}

QString folderOf(const QString& path, bool asFolder) {
  return asFolder ? path : QFileInfo(path).absolutePath();
}

}  // namespace

QIcon App::icon() const {
  if (iconName.isEmpty()) return {};
  if (QFileInfo(iconName).isAbsolute()) return QIcon(iconName);
  return QIcon::fromTheme(iconName);
}

const std::vector<QStringList>& preferidos() {
  static const std::vector<QStringList> table = {
      {"code.desktop", "com.visualstudio.code.desktop", "code_code.desktop"},  // VS Code
      {"code-insiders.desktop", "com.visualstudio.code.insiders.desktop",
       "code-insiders_code-insiders.desktop"},                                   // VS Code Insiders
      {"cursor.desktop", "co.anysphere.cursor.desktop"},                          // Cursor
      {"dev.zed.Zed.desktop", "zed.desktop"},                                     // Zed
      {"sublime_text.desktop", "com.sublimetext.three.desktop"},                  // Sublime Text
      {"jetbrains-idea.desktop", "jetbrains-idea-ce.desktop",
       "com.jetbrains.IntelliJ-IDEA-Ultimate.desktop", "com.jetbrains.IntelliJ-IDEA-Community.desktop"},
      {"jetbrains-webstorm.desktop", "com.jetbrains.WebStorm.desktop"},
      {"jetbrains-pycharm.desktop", "jetbrains-pycharm-ce.desktop",
       "com.jetbrains.PyCharm-Professional.desktop", "com.jetbrains.PyCharm-Community.desktop"},
      // Terminals: the stand-alone ones, then the desktops' own.
      {"kitty.desktop", "Alacritty.desktop", "org.wezfurlong.wezterm.desktop"},
      {"org.gnome.Terminal.desktop", "org.gnome.Console.desktop", "org.kde.konsole.desktop",
       "xfce4-terminal.desktop", "debian-xterm.desktop"},
  };
  return table;
}

Apps search(const QString& path, bool asFolder) {
  const QString localeId = DurationFormat::interfaceLocaleId();
  const QString type = DesktopApplications::mimeTypeOf(path, asFolder);
  std::vector<std::pair<int, App>> preferred;
  Apps found;
  for (DesktopEntry& entry : DesktopApplications::forMimeType(type, localeId)) {
    App app{entry.path, entry.name, entry.icon, entry};
    const int p = priorityOf(entry.id);
    if (p >= 0) preferred.emplace_back(p, std::move(app));
    else found.outros.push_back(std::move(app));
  }
  std::stable_sort(preferred.begin(), preferred.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [p, app] : preferred) found.topo.push_back(std::move(app));

  const QCollator& collator = NameOrder::collator(QLocale(localeId));
  std::stable_sort(found.outros.begin(), found.outros.end(),
                   [&](const App& a, const App& b) { return collator.compare(a.name, b.name) < 0; });
  return found;
}

Apps apps(const QString& folderPath) {
  if (!cache()) cache() = search(folderPath, true);
  return *cache();
}

Apps appsForFile(const QString& filePath) { return search(filePath, false); }

void open(const QString& path, const App& app, bool asFolder) {
  DesktopEntryLauncher::launch(app.entry, {path}, folderOf(path, asFolder));
}

}  // namespace FolderOpeners
