#include "groups/contract_watch.h"

#include <QRegularExpression>
#include <vector>

#include "groups/safe_file.h"
#include "kit/process/child_process.h"
#include "kit/text/graphemes.h"
#include "kit/text/utf8.h"

namespace ContractWatch {

namespace {

// ICU's \w, \b and \s, which Qt's engine gives with Unicode properties; "^" is the string start.
std::vector<QRegularExpression> compiledPatterns(const QStringList& sources) {
  std::vector<QRegularExpression> out;
  for (const QString& source : sources) {
    QRegularExpression expression(source, QRegularExpression::UseUnicodePropertiesOption);
    if (expression.isValid()) {
      expression.optimize();
      out.push_back(std::move(expression));
    }
  }
  return out;
}

const std::vector<QRegularExpression>& surfaceExpressions() {
  static const std::vector<QRegularExpression> expressions = compiledPatterns(superficiePatterns());
  return expressions;
}

const std::vector<QRegularExpression>& declarationExpressions() {
  static const std::vector<QRegularExpression> expressions = compiledPatterns(patterns());
  return expressions;
}

void collectNames(QStringView text, QSet<QString>& into) {
  for (const QRegularExpression& expression : declarationExpressions()) {
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
      const QRegularExpressionMatch match = matches.next();
      if (match.capturedStart(1) < 0) continue;
      const QString name = match.captured(1);
      if (name.size() >= kMinNameCharacters && Graphemes::count(name) >= kMinNameCharacters) into.insert(name);
    }
  }
}

// Columns of the leading run of spaces (1 each) and tabs (4 each), and where the rest begins.
std::pair<int, qsizetype> indentation(QStringView line) {
  int columns = 0;
  qsizetype i = 0;
  for (; i < line.size(); ++i) {
    if (line[i] == u' ') columns += 1;
    else if (line[i] == u'\t') columns += 4;
    else break;
  }
  return {columns, i};
}

// White space without the line breaks.
bool isInlineBlank(QChar c) { return c.isSpace() && c != u'\n' && c != u'\r' && c != QChar(0x2028) && c != QChar(0x2029) && c != u'\v' && c != u'\f' && c != QChar(0x85); }

QStringView withoutOuterBlanks(QStringView line) {
  qsizetype start = 0, end = line.size();
  while (start < end && isInlineBlank(line[start])) ++start;
  while (end > start && isInlineBlank(line[end - 1])) --end;
  return line.sliced(start, end - start);
}

// Lines split at line feeds, where a line feed after a carriage return is no break.
QList<QStringView> sourceLines(QStringView text) {
  QList<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\n' || (i > 0 && text[i - 1] == u'\r')) continue;
    if (i > start) lines.append(text.sliced(start, i - start));
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.sliced(start));
  return lines;
}

}  // namespace

const QStringList& superficiePatterns() {
  static const QStringList list{
      QStringLiteral("^@"),
      QStringLiteral("^(?:private|fileprivate|internal|public|open|static|final|override|class|nonisolated|lazy|weak|"
                     "unowned)\\b"),
      QStringLiteral("\\b(?:func|struct|class|enum|protocol|actor|extension|typealias|init|subscript|case)\\s"),
      QStringLiteral("\\b(?:var|let)\\s+[A-Za-z_]\\w*\\s*:"),
      QStringLiteral("\\b(?:function|def)\\s"),
  };
  return list;
}

const QStringList& patterns() {
  static const QStringList list{
      QStringLiteral("\\bfunc\\s+([A-Za-z_]\\w*)"),
      QStringLiteral("\\b(?:var|let)\\s+([A-Za-z_]\\w*)"),
      QStringLiteral("\\bcase\\s+([a-z_]\\w*)"),
      QStringLiteral("\\b(?:class|struct|enum|protocol|actor|extension|typealias)\\s+([A-Za-z_]\\w*)"),
      QStringLiteral("\\bfunction\\s+([A-Za-z_$][\\w$]*)"),
      QStringLiteral("\\b(?:const|let|var)\\s+([A-Za-z_$][\\w$]*)\\s*="),
      QStringLiteral("\\bdef\\s+([A-Za-z_]\\w*)"),
  };
  return list;
}

const QStringList& excludedDirs() {
  static const QStringList list{".git", "node_modules", "DerivedData", ".build", "worktrees",
                                "dist", "build",        "out",         ".next"};
  return list;
}

const QStringList& codeExtensions() {
  static const QStringList list{"swift", "js", "mjs", "cjs", "jsx", "ts", "tsx", "py", "astro", "vue", "svelte"};
  return list;
}

QSet<QString> declarations(const QString& text) {
  QSet<QString> names;
  collectNames(text, names);
  return names;
}

QSet<QString> surfaceDeclarations(const QString& text) {
  QSet<QString> names;
  for (const QStringView line : sourceLines(text)) {
    const auto [columns, restAt] = indentation(line);
    if (columns > 8) continue;
    const QStringView rest = line.sliced(restAt);
    if (rest.startsWith(u"//") || rest.startsWith(u'*') || rest.startsWith(u'#')) continue;
    const QStringView trimmed = withoutOuterBlanks(line);
    for (const QRegularExpression& expression : surfaceExpressions()) {
      if (!expression.match(trimmed).hasMatch()) continue;
      collectNames(line, names);
      break;
    }
  }
  return names;
}

QSet<QString> removed(const QString& old, const QString& replacement, const QString& currentFile) {
  QSet<QString> names = surfaceDeclarations(old);
  if (names.isEmpty()) return names;
  names.subtract(declarations(replacement));
  if (names.isEmpty()) return names;
  return names.subtract(declarations(currentFile));
}

bool movedInto(const QString& symbol, const QStringList& files, const QString& excluding) {
  for (const QString& path : files) {
    if (path == excluding) continue;
    const auto text = SafeFile::readText(path);
    if (text && declarations(*text).contains(symbol)) return true;
  }
  return false;
}

std::optional<QString> usagePattern(const QString& name) {
  if (name.isEmpty()) return std::nullopt;
  for (const QChar c : name)
    if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) return std::nullopt;
  if (!(name.at(0).isLetter() || name.at(0) == u'_')) return std::nullopt;
  return QStringLiteral("\\.") + name + QStringLiteral("\\b|\\b") + name + QStringLiteral("[[:space:]]*[(:=,)]");
}

QStringList references(const QString& symbol, const QString& root, const QString& excluding, int limit,
                       const Search& search) {
  if (root.isEmpty() || !root.startsWith(u'/') || symbol.size() < kMinNameCharacters) return {};
  const auto pattern = usagePattern(symbol);
  if (!pattern) return {};
  ChildProcess::Options options;
  options.program = search.program;
  options.arguments = {QStringLiteral("-rlE"), QStringLiteral("--binary-files=without-match")};
  for (const QString& dir : excludedDirs()) options.arguments << QStringLiteral("--exclude-dir=") + dir;
  for (const QString& extension : codeExtensions()) options.arguments << QStringLiteral("--include=*.") + extension;
  options.arguments << QStringLiteral("-e") << *pattern << QStringLiteral("--") << root;
  options.timeout = search.timeout;
  options.maxOutputBytes = search.maxOutputBytes;
  const ChildProcess::Result result = ChildProcess::run(options);
  if (result.outcome != ChildProcess::Outcome::exited) return {};
  QByteArray output = result.standardOutput;
  if (result.outputCut) output.truncate(output.lastIndexOf('\n') + 1);
  if (!Utf8::isValid(output)) return {};
  QStringList found;
  int examined = 0;
  for (const QString& path : QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts)) {
    if (path == excluding) continue;
    if (++examined > kMaxExaminedPaths) break;
    const auto text = SafeFile::readText(path);
    if (text && declarations(*text).contains(symbol)) continue;
    found.append(path);
    if (found.size() == limit) break;
  }
  return found;
}

}  // namespace ContractWatch
