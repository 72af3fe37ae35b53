#include "kit/desktop/dock_presence.h"

#include <QCoreApplication>
#include <QStringList>
#include <array>

#include "kit/debug_log.h"

namespace DockPresence {
namespace {

std::set<Holder> g_holders;
// The policy last reported, so that only a change is logged (a policy already wanted is not logged again).
std::optional<bool> g_lastRegular;

constexpr std::array<std::pair<Holder, const char*>, 8> kRaw{{
    {Holder::settingsWindow, "settings"},
    {Holder::cockpitWindow, "cockpit"},
    {Holder::vaultWindow, "vault"},
    {Holder::tutorialWindow, "tutorial"},
    {Holder::wizardWindow, "wizard"},
    {Holder::cameraPrompt, "camera-prompt"},
    {Holder::micPrompt, "mic-prompt"},
    {Holder::folderPrompt, "folder-prompt"},
}};

void apply() {
  if (!QCoreApplication::instance()) {
    DebugLog::event(QStringLiteral("dock_presence"), {{QStringLiteral("holders"), holdersField()}});
    return;
  }
  const bool regular = !g_holders.empty();
  if (g_lastRegular == regular) return;
  g_lastRegular = regular;
  // There is no activation policy to switch here; the change is reported as accepted.
  DebugLog::event(QStringLiteral("dock_presence"),
                  {{QStringLiteral("para"), regular ? QStringLiteral("regular") : QStringLiteral("accessory")},
                   {QStringLiteral("ok"), QStringLiteral("true")},
                   {QStringLiteral("holders"), holdersField()}});
}

}  // namespace

QString rawValue(Holder holder) {
  for (const auto& [h, raw] : kRaw)
    if (h == holder) return QString::fromLatin1(raw);
  return {};
}

std::optional<Holder> holderFromRaw(const QString& text) {
  for (const auto& [h, raw] : kRaw)
    if (text == QLatin1String(raw)) return h;
  return std::nullopt;
}

void acquire(Holder holder) {
  g_holders.insert(holder);
  apply();
}

void release(Holder holder) {
  if (g_holders.erase(holder) == 0) return;
  apply();
}

const std::set<Holder>& holders() { return g_holders; }

QString holdersField() {
  QStringList raw;
  for (Holder h : g_holders) raw.append(rawValue(h));
  raw.sort();
  return raw.join(QLatin1Char(','));
}

}  // namespace DockPresence
