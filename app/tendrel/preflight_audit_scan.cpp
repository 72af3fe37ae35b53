#include "tendrel/preflight_audit_scan.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

#include "kit/bounded_file.h"
#include "kit/text/graphemes.h"
#include "kit/text/text_lines.h"
#include "kit/text/utf8.h"

namespace TendrelPreflightAudit {
namespace {

bool isNewline(QChar c) {
  const char16_t u = c.unicode();
  return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A read cut at the limit may end inside a multi-byte sequence: that partial sequence goes.
void dropCutSequence(QByteArray& bytes) {
  for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (length > back) bytes.chop(back);
    return;
  }
}

qint64 characters(const QString& text) { return Graphemes::count(text); }

void walkSkills(const QString& folder, QSet<QString>& seen, QList<SkillFileAudit>& into) {
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);  // hidden left out
  for (const QFileInfo& entry : entries) {
    if (entry.isDir()) {
      if (!entry.isSymLink()) walkSkills(entry.filePath(), seen, into);
      continue;
    }
    if (entry.fileName() != QLatin1String("SKILL.md")) continue;
    const QString canonical = entry.canonicalFilePath();
    if (canonical.isEmpty() || seen.contains(canonical)) continue;
    seen.insert(canonical);
    if (auto audit = auditSkill(entry.filePath())) into.append(*audit);
  }
}

McpServerAudit::Status statusOf(const QString& rest) {
  using Status = McpServerAudit::Status;
  if (rest.contains(QLatin1String("Connected")) || rest.contains(QChar(0x2714))) return Status::connected;
  if (rest.contains(QLatin1String("Needs authentication"))) return Status::needsAuth;
  if (rest.contains(QLatin1String("Pending")) || rest.contains(QChar(0x23F8))) return Status::pending;
  if (rest.toLower().contains(QLatin1String("disabled"))) return Status::disabled;
  return Status::unknown;
}

}  // namespace

std::optional<QString> readTextPrefix(const QString& path) {
  std::optional<QByteArray> bytes = BoundedFile::readPrefix(path, fileReadLimit);
  if (!bytes || bytes->isEmpty()) return std::nullopt;
  if (bytes->size() == fileReadLimit) dropCutSequence(*bytes);
  if (!Utf8::isValid(*bytes)) return std::nullopt;
  return QString::fromUtf8(*bytes);
}

qint64 lineCount(const QString& text) {
  qint64 ends = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!isNewline(text[i])) continue;
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    ++ends;
  }
  return text.isEmpty() || isNewline(text.back()) ? ends : ends + 1;
}

QList<InstructionFileAudit> scanInstructions(const QString& cwd) {
  QList<InstructionFileAudit> found;
  const QString folder = QDir::cleanPath(cwd);
  const QList<QPair<QString, InstructionFileAudit::Kind>> names{{QStringLiteral("CLAUDE.md"), InstructionFileAudit::Kind::claudeMd},
                                                               {QStringLiteral("AGENTS.md"), InstructionFileAudit::Kind::agentsMd}};
  for (const auto& [name, kind] : names) {
    const QString path = folder + QLatin1Char('/') + name;
    const auto text = readTextPrefix(path);
    if (!text) continue;
    const qint64 chars = characters(*text);
    found.append({path, lineCount(*text), chars >= 4 ? chars / 4 : 1, kind});
  }
  return found;
}

std::optional<SkillFileAudit> auditSkill(const QString& path) {
  const auto text = readTextPrefix(path);
  if (!text) return std::nullopt;
  const QDir folder = QFileInfo(path).dir();
  return SkillFileAudit{path, lineCount(*text), characters(*text),
                        QFileInfo(folder.filePath(QStringLiteral("references"))).isDir(),
                        QFileInfo(folder.filePath(QStringLiteral("scripts"))).isDir()};
}

QList<SkillFileAudit> scanSkills(const QString& cwd, const QString& home) {
  QList<SkillFileAudit> found;
  QSet<QString> seen;
  for (const QString& root : {cwd + QStringLiteral("/.claude/skills"), home + QStringLiteral("/.claude/skills")})
    walkSkills(root, seen, found);
  std::sort(found.begin(), found.end(), [](const SkillFileAudit& a, const SkillFileAudit& b) { return a.path < b.path; });
  return found;
}

QList<McpServerAudit> parseMcpList(const QString& output) {
  QList<McpServerAudit> servers;
  QString line;
  const auto take = [&] {
    const QString trimmed = TextLines::trimSpacesAndTabs(line);
    line.clear();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("Checking"))) return;
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    const QString name = trimmed.left(colon).trimmed();
    if (name.isEmpty()) return;
    const QString rest = trimmed.mid(colon + 1);
    servers.append({name, rest.trimmed(), statusOf(rest)});
  };
  for (const QChar c : output) {
    if (isNewline(c)) take();
    else line += c;
  }
  take();
  return servers;
}

QList<QPair<QString, bool>> parsePluginListJSON(const QByteArray& bytes) {
  QList<QPair<QString, bool>> plugins;
  const QJsonDocument document = QJsonDocument::fromJson(bytes);
  if (!document.isArray()) return plugins;
  for (const QJsonValue& item : document.array()) {
    if (!item.isObject()) return {};
    const QJsonObject object = item.toObject();
    if (!object.value(QLatin1String("id")).isString()) continue;
    plugins.append({object.value(QLatin1String("id")).toString(), object.value(QLatin1String("enabled")).toBool(false)});
  }
  return plugins;
}

std::optional<qint64> parsePluginAlwaysOnTokens(const QString& text) {
  QString line;
  std::optional<qint64> found;
  const auto take = [&] {
    const QString trimmed = TextLines::trimSpacesAndTabs(line);
    line.clear();
    if (found || !trimmed.toLower().contains(QLatin1String("always-on"))) return;
    QString digits;
    for (const QChar c : trimmed)
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (ok && value > 0) found = value;
  };
  for (const QChar c : text) {
    if (isNewline(c)) take();
    else line += c;
  }
  take();
  return found;
}

}  // namespace TendrelPreflightAudit
