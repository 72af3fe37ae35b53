// The small labels at the foot of a session card: program, worktree, work group, vault variables
// (or why no single group's or project's vaults apply) and file conflicts, each a symbol, a text,
// a colour and a help text, in that order.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include "vault/env_resolver.h"

class CockpitSession;
class EnvVaultStore;
class LiveMatching;
struct CardVaultResolution;

struct CardBadge {
  enum class Kind { program, worktree, group, vault, conflict };
  Kind kind = Kind::program;
  QString symbol;
  QString text;
  QColor color;
  QString help;
  bool operator==(const CardBadge&) const = default;
};

namespace CardBadges {

// Every badge the card shows now, left to right. Runs one environment resolution.
QList<CardBadge> of(const CockpitSession& session, const LiveMatching& live, bool cold);

// The vault badge's help: the contributing vaults' names (NFC, then code point order), then the
// rejected and shadowed counts.
QString vaultHelp(const EnvResolver::Outcome& outcome, const EnvVaultStore& vaults);
// Ascending by NFC form, then by code points.
QStringList sortedNames(QStringList names);

}  // namespace CardBadges
