// The content of ~/.ambrel/workspaces.json and its strict decoding: one missing required key, or
// one value of the wrong type anywhere, makes the whole file unusable. Keys that are no field
// are ignored; optional keys are written only when they hold a value, never as null.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "worktrees/app_workspace.h"

namespace WorkspaceFile {

struct Payload {
  QList<AppWorkspace> workspaces;
  std::optional<QString> activeId;
  std::optional<bool> migratedFromCockpit;  // true only in the file the first-run migration writes
  bool operator==(const Payload&) const = default;
};

// Compact JSON.
QByteArray encode(const Payload& payload);
// One workspace as the file holds it.
QJsonObject encodeWorkspace(const AppWorkspace& workspace);
// Nothing when the bytes are not a valid file.
std::optional<Payload> decode(const QByteArray& bytes);

// A UUID as the file writes it: 36 characters, upper case, no braces.
QString uuidText(const QUuid& id);
// A new random id in that form.
QString newId();
// A 36-character hyphenated UUID text in either case; nothing for any other text.
std::optional<QUuid> parseUuid(const QString& text);

}  // namespace WorkspaceFile
