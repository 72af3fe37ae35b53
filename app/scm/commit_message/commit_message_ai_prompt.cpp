// The prompt side of commit-message generation: the base prompt, the context block and the
// template's placeholders.
#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "kit/text/graphemes.h"
#include "scm/commit_message/commit_message_ai.h"
#include "scm/commit_message/commit_message_ai_variable.h"

namespace CommitMessageAI {
namespace {

const QString kPromptDiffOpener = QStringLiteral("```diff\n");
const QString kPromptDiffCloser = QStringLiteral("\n```");

QString branchText(const CommitMessageAIContext& context) {
  return context.branch.value_or(QStringLiteral("(detached)"));
}

// `text` without leading and trailing white space, as a view: patches run to megabytes.
QStringView trimmedView(const QString& text) { return QStringView(text).trimmed(); }

QString variableValue(const QString& name, const CommitMessageAIContext& context, qsizetype patchCharBudget) {
  if (name == QLatin1String("basePrompt")) return basePrompt() + buildContextBlock(context, patchCharBudget, std::nullopt);
  if (name == QLatin1String("branch")) return branchText(context);
  if (name == QLatin1String("stagedFiles")) return context.stagedSummary;
  if (name == QLatin1String("stagedPatch")) return truncatedPatch(context.stagedPatch, patchCharBudget);
  return context.linkedIssue;
}

const QRegularExpression& placeholderExpression() {
  static const QRegularExpression expression(QStringLiteral(
      R"(\{\{\s*([a-zA-Z_][a-zA-Z0-9_]*)\s*\}\}|\{\s*([a-zA-Z_][a-zA-Z0-9_]*)\s*\})"));
  return expression;
}

QString placeholderName(const QRegularExpressionMatch& match) {
  return match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2);
}

}  // namespace

const QString& basePrompt() {
  static const QString text = QStringLiteral(
      "Write one git commit message as plain text. Conventional Commits format.\n"
      "\n"
      "REQUIRED first line: type(scope): imperative summary\n"
      "- type: feat, fix, docs, style, refactor, perf, test, build, ci, chore, or revert\n"
      "- scope optional; description required \u2014 never end the first line at \"type:\" or \"type(scope):\"\n"
      "- <= 72 chars, no trailing period, no markdown (no **, no #, no bullets on line 1)\n"
      "\n"
      "Optional body: one blank line, then 1-3 short sentences on WHY. Do not list files one-by-one.\n"
      "\n"
      "Good example:\n"
      "feat(source-control): add AI commit message generation\n"
      "\n"
      "Integrates Apple Intelligence and Claude Code providers with a split generate button.\n"
      "\n"
      "Bad example (never output like this):\n"
      "**feat**:\n"
      "A path/foo.swift file was added.\n"
      "A path/bar.swift file was added.\n"
      "\n"
      "Do not include Co-authored-by or other git trailers.\n"
      "\n");
  return text;
}

QString onDeviceInstructions() { return basePrompt().chopped(2); }

QString formatStagedSummary(const QList<GitFileStatus>& rows) {
  QStringList lines;
  lines.reserve(rows.size());
  for (const GitFileStatus& row : rows) {
    QChar letter = row.badge().value_or(QLatin1Char('M'));
    if (letter == QLatin1Char('?')) letter = QLatin1Char('U');
    lines.append(letter + QLatin1Char(' ') + row.relativePath);
  }
  return lines.join(QLatin1Char('\n'));
}

QString truncatedPatch(const QString& patch, qsizetype budget) {
  const QStringView trimmed = trimmedView(patch);
  if (trimmed.isEmpty()) return QStringLiteral("(no staged patch \u2014 infer from staged file list)");
  const qsizetype length = Graphemes::count(trimmed);
  if (length <= budget) return trimmed.toString();
  return trimmed.left(Graphemes::prefixEnd(trimmed, budget)).toString() + QStringLiteral("\n\n[truncated: ") +
         QString::number(length - budget) + QStringLiteral(" characters omitted]");
}

QString truncatedFileList(const QString& list, qsizetype budget) {
  const QStringView trimmed = trimmedView(list);
  if (trimmed.isEmpty()) return QStringLiteral("(no staged files)");
  if (Graphemes::count(trimmed) <= budget) return trimmed.toString();
  // Lines are kept while they fit: each costs its length and the line feed before it.
  const qsizetype lines = trimmed.count(u'\n') + 1;
  qsizetype total = 0;
  qsizetype kept = 0;
  qsizetype keptEnd = 0;
  for (qsizetype start = 0; kept < lines;) {
    qsizetype end = trimmed.indexOf(u'\n', start);
    if (end < 0) end = trimmed.size();
    const qsizetype cost = Graphemes::count(trimmed.mid(start, end - start)) + (kept > 0 ? 1 : 0);
    if (total + cost > budget) break;
    total += cost;
    ++kept;
    keptEnd = end;
    start = end + 1;
  }
  QString result = trimmed.left(keptEnd).toString();
  if (kept < lines) result += QStringLiteral("\n[+ ") + QString::number(lines - kept) + QStringLiteral(" more files omitted]");
  return result;
}

QString buildContextBlock(const CommitMessageAIContext& context, qsizetype patchBudget,
                          std::optional<qsizetype> fileListBudget) {
  return QStringLiteral("Branch: ") + branchText(context) + QStringLiteral("\n\nStaged files:\n") +
         truncatedFileList(context.stagedSummary, fileListBudget.value_or(std::numeric_limits<qsizetype>::max())) +
         QStringLiteral("\n\nStaged patch:\n") + kPromptDiffOpener + truncatedPatch(context.stagedPatch, patchBudget) +
         kPromptDiffCloser;
}

QString buildAppleContextBlock(const CommitMessageAIContext& context) {
  const QString fileList = truncatedFileList(context.stagedSummary, kAppleFileListBudget);
  const qsizetype overhead =
      Graphemes::count(fileList) + kAppleOverhead + (context.branch ? Graphemes::count(*context.branch) : 10);
  qsizetype budget = std::clamp(kAppleBlockTarget - overhead, kAppleMinPatchBudget, kAppleMaxPatchBudget);
  QString block = buildContextBlock(context, budget, kAppleFileListBudget);
  while (Graphemes::count(block) > kAppleBlockTarget) {
    const qsizetype previous = budget;
    budget = previous <= 2 * kAppleShrinkStep ? kAppleShrinkStep : previous - kAppleShrinkStep;
    block = buildContextBlock(context, budget, kAppleFileListBudget);
    if (previous <= 2 * kAppleShrinkStep) break;
  }
  return block;
}

QHash<QString, QString> variableMap(const CommitMessageAIContext& context, qsizetype patchCharBudget) {
  QHash<QString, QString> map;
  for (CommitMessageAIVariable variable : CommitMessageAIVariables::all) {
    const QString name = CommitMessageAIVariables::rawValue(variable);
    map.insert(name, variableValue(name, context, patchCharBudget));
  }
  return map;
}

// Fills only the variables the template names: each value may cost a pass over the patch.
QString renderTemplate(const QString& templateText, const CommitMessageAIContext& context, qsizetype patchCharBudget) {
  QHash<QString, QString> used;
  for (auto it = placeholderExpression().globalMatch(templateText); it.hasNext();) {
    const QString name = placeholderName(it.next());
    if (!used.contains(name) && CommitMessageAIVariables::fromRawValue(name))
      used.insert(name, variableValue(name, context, patchCharBudget));
  }
  return renderTemplate(templateText, used);
}

QString renderTemplate(const QString& templateText, const QHash<QString, QString>& variables) {
  const QRegularExpression& placeholder = placeholderExpression();
  if (!placeholder.isValid()) return templateText;
  QString result;
  qsizetype copiedTo = 0;
  for (auto it = placeholder.globalMatch(templateText); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    result += QStringView(templateText).mid(copiedTo, match.capturedStart() - copiedTo);
    const QString name = placeholderName(match);
    const auto value = variables.constFind(name);
    result += value != variables.cend() ? *value : match.captured(0);
    copiedTo = match.capturedEnd();
  }
  result += QStringView(templateText).mid(copiedTo);
  return result;
}

}  // namespace CommitMessageAI
