// Who needs the app in front as a regular application (a real window, a permission prompt). On this
// desktop a tray application has no separate "no Dock icon" mode, so the policy step changes
// nothing; the holder set and its diagnostic are kept so that callers and logs stay the same.
#pragma once

#include <QString>
#include <optional>
#include <set>

namespace DockPresence {

enum class Holder {
  settingsWindow,
  cockpitWindow,
  vaultWindow,
  tutorialWindow,
  wizardWindow,
  cameraPrompt,
  micPrompt,
  folderPrompt,
};

QString rawValue(Holder holder);
std::optional<Holder> holderFromRaw(const QString& text);

// Adds the holder (once) and always applies.
void acquire(Holder holder);
// Removes the holder; applies only when it was present.
void release(Holder holder);
const std::set<Holder>& holders();
// The raw values of the present holders, sorted, joined with commas.
QString holdersField();

}  // namespace DockPresence
