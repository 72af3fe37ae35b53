#include "worktrees/workspace_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Decoding stops at the first fault: every reader below returns false and leaves the rest.
class StrictReader {
 public:
  explicit StrictReader(const QJsonObject& object) : object_(object) {}

  bool text(const char* key, QString* out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    return textOf(value, out);
  }
  bool optionalText(const char* key, std::optional<QString>* out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (absent(value)) return true;
    QString text;
    if (!textOf(value, &text)) return false;
    *out = text;
    return true;
  }
  bool boolean(const char* key, bool* out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (!value.isBool()) return false;
    *out = value.toBool();
    return true;
  }
  bool optionalBoolean(const char* key, std::optional<bool>* out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (absent(value)) return true;
    if (!value.isBool()) return false;
    *out = value.toBool();
    return true;
  }
  bool texts(const char* key, QStringList* out) const { return textsOf(object_.value(QLatin1String(key)), out); }
  bool optionalTexts(const char* key, std::optional<QStringList>* out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (absent(value)) return true;
    QStringList list;
    if (!textsOf(value, &list)) return false;
    *out = list;
    return true;
  }
  bool optionalUuid(const char* key, std::optional<QUuid>* out) const {
    std::optional<QString> text;
    if (!optionalText(key, &text)) return false;
    if (!text) return true;
    *out = WorkspaceFile::parseUuid(*text);
    return out->has_value();
  }
  bool optionalAliases(const char* key, std::optional<QMap<QString, QString>>* out) const {
    return optionalMap(key, out, &textOf);
  }
  bool optionalOrders(const char* key, std::optional<QMap<QString, QStringList>>* out) const {
    return optionalMap(key, out, &textsOf);
  }

 private:
  static bool absent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }
  // A lone surrogate could not be written back as the same text, so it is no valid text.
  static bool validText(const QString& text) { return text.isValidUtf16(); }
  static bool textOf(const QJsonValue& value, QString* out) {
    if (!value.isString()) return false;
    *out = value.toString();
    return validText(*out);
  }
  // An object from text keys to values that `read` accepts.
  template <typename Value>
  bool optionalMap(const char* key, std::optional<QMap<QString, Value>>* out,
                   bool (*read)(const QJsonValue&, Value*)) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (absent(value)) return true;
    if (!value.isObject()) return false;
    QMap<QString, Value> map;
    const QJsonObject object = value.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
      Value item;
      if (!validText(it.key()) || !read(it.value(), &item)) return false;
      map.insert(it.key(), item);
    }
    *out = map;
    return true;
  }
  static bool textsOf(const QJsonValue& value, QStringList* out) {
    if (!value.isArray()) return false;
    const QJsonArray array = value.toArray();
    out->reserve(array.size());
    for (const QJsonValue& item : array) {
      QString text;
      if (!textOf(item, &text)) return false;
      out->append(text);
    }
    return true;
  }

  const QJsonObject& object_;
};

std::optional<WorkspaceProject> decodeProject(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const StrictReader read(object);
  WorkspaceProject project;
  const bool ok = read.text("id", &project.id) && read.text("name", &project.name) &&
                  read.text("repoRoot", &project.repoRoot) && read.boolean("isFolderOnly", &project.isFolderOnly) &&
                  read.optionalText("icon", &project.icon) && read.optionalTexts("vaultIds", &project.vaultIds);
  if (!ok) return std::nullopt;
  return project;
}

std::optional<AppWorkspace> decodeWorkspace(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject object = value.toObject();
  const StrictReader read(object);
  AppWorkspace w;
  const QJsonValue projects = object.value(QLatin1String("projects"));
  if (!projects.isArray()) return std::nullopt;
  for (const QJsonValue& item : projects.toArray()) {
    std::optional<WorkspaceProject> project = decodeProject(item);
    if (!project) return std::nullopt;
    w.projects.append(*project);
  }
  const bool ok =
      read.text("id", &w.id) && read.text("name", &w.name) && read.texts("pinnedRepoRoots", &w.pinnedRepoRoots) &&
      read.optionalText("selectedProjectId", &w.selectedProjectId) &&
      read.optionalText("selectedWorktreePath", &w.selectedWorktreePath) &&
      read.optionalUuid("focusedSessionId", &w.focusedSessionId) &&
      read.texts("collapsedProjectIds", &w.collapsedProjectIds) &&
      read.optionalText("rightPanelRoute", &w.rightPanelRoute) &&
      read.optionalText("explorerProjectId", &w.explorerProjectId) &&
      read.optionalTexts("expandedWorktreeKeys", &w.expandedWorktreeKeys) &&
      read.optionalTexts("expandedDirectoryPaths", &w.expandedDirectoryPaths) &&
      read.optionalBoolean("showDotfiles", &w.showDotfiles) &&
      read.optionalTexts("navigatorSessionsCollapsedKeys", &w.navigatorSessionsCollapsedKeys) &&
      read.optionalTexts("navigatorMergedExpandedProjectIds", &w.navigatorMergedExpandedProjectIds) &&
      read.optionalAliases("worktreeAliases", &w.worktreeAliases) &&
      read.optionalOrders("navigatorWorktreeOrder", &w.navigatorWorktreeOrder);
  if (!ok) return std::nullopt;
  return w;
}

QJsonObject encodeProject(const WorkspaceProject& project) {
  QJsonObject object{{QStringLiteral("id"), project.id},
                     {QStringLiteral("name"), project.name},
                     {QStringLiteral("repoRoot"), project.repoRoot},
                     {QStringLiteral("isFolderOnly"), project.isFolderOnly}};
  if (project.icon) object.insert(QStringLiteral("icon"), *project.icon);
  if (project.vaultIds) object.insert(QStringLiteral("vaultIds"), QJsonArray::fromStringList(*project.vaultIds));
  return object;
}

void insertIf(QJsonObject& object, const char* key, const std::optional<QString>& value) {
  if (value) object.insert(QLatin1String(key), *value);
}
void insertIf(QJsonObject& object, const char* key, const std::optional<QStringList>& value) {
  if (value) object.insert(QLatin1String(key), QJsonArray::fromStringList(*value));
}

QJsonObject workspaceObject(const AppWorkspace& w) {
  QJsonArray projects;
  for (const WorkspaceProject& project : w.projects) projects.append(encodeProject(project));
  QJsonObject object{{QStringLiteral("id"), w.id},
                     {QStringLiteral("name"), w.name},
                     {QStringLiteral("projects"), projects},
                     {QStringLiteral("pinnedRepoRoots"), QJsonArray::fromStringList(w.pinnedRepoRoots)},
                     {QStringLiteral("collapsedProjectIds"), QJsonArray::fromStringList(w.collapsedProjectIds)}};
  insertIf(object, "selectedProjectId", w.selectedProjectId);
  insertIf(object, "selectedWorktreePath", w.selectedWorktreePath);
  if (w.focusedSessionId) object.insert(QStringLiteral("focusedSessionId"), WorkspaceFile::uuidText(*w.focusedSessionId));
  insertIf(object, "rightPanelRoute", w.rightPanelRoute);
  insertIf(object, "explorerProjectId", w.explorerProjectId);
  insertIf(object, "expandedWorktreeKeys", w.expandedWorktreeKeys);
  insertIf(object, "expandedDirectoryPaths", w.expandedDirectoryPaths);
  if (w.showDotfiles) object.insert(QStringLiteral("showDotfiles"), *w.showDotfiles);
  insertIf(object, "navigatorSessionsCollapsedKeys", w.navigatorSessionsCollapsedKeys);
  insertIf(object, "navigatorMergedExpandedProjectIds", w.navigatorMergedExpandedProjectIds);
  if (w.worktreeAliases) {
    QJsonObject aliases;
    for (auto it = w.worktreeAliases->constBegin(); it != w.worktreeAliases->constEnd(); ++it)
      aliases.insert(it.key(), it.value());
    object.insert(QStringLiteral("worktreeAliases"), aliases);
  }
  if (w.navigatorWorktreeOrder) {
    QJsonObject orders;
    for (auto it = w.navigatorWorktreeOrder->constBegin(); it != w.navigatorWorktreeOrder->constEnd(); ++it)
      orders.insert(it.key(), QJsonArray::fromStringList(it.value()));
    object.insert(QStringLiteral("navigatorWorktreeOrder"), orders);
  }
  return object;
}

bool isHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

}  // namespace

namespace WorkspaceFile {

QByteArray encode(const Payload& payload) {
  QJsonArray workspaces;
  for (const AppWorkspace& workspace : payload.workspaces) workspaces.append(workspaceObject(workspace));
  QJsonObject root{{QStringLiteral("workspaces"), workspaces}};
  if (payload.activeId) root.insert(QStringLiteral("activeId"), *payload.activeId);
  if (payload.migratedFromCockpit) root.insert(QStringLiteral("migratedFromCockpit"), *payload.migratedFromCockpit);
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<Payload> decode(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject root = document.object();
  const QJsonValue workspaces = root.value(QLatin1String("workspaces"));
  if (!workspaces.isArray()) return std::nullopt;
  Payload payload;
  for (const QJsonValue& item : workspaces.toArray()) {
    std::optional<AppWorkspace> workspace = decodeWorkspace(item);
    if (!workspace) return std::nullopt;
    payload.workspaces.append(*workspace);
  }
  const StrictReader read(root);
  if (!read.optionalText("activeId", &payload.activeId) ||
      !read.optionalBoolean("migratedFromCockpit", &payload.migratedFromCockpit))
    return std::nullopt;
  return payload;
}

QJsonObject encodeWorkspace(const AppWorkspace& workspace) { return workspaceObject(workspace); }

QString uuidText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString newId() { return uuidText(QUuid::createUuid()); }

std::optional<QUuid> parseUuid(const QString& text) {
  if (text.size() != 36) return std::nullopt;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool hyphenAt = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphenAt ? text[i] != QLatin1Char('-') : !isHexDigit(text[i])) return std::nullopt;
  }
  return QUuid::fromString(text);
}

}  // namespace WorkspaceFile
