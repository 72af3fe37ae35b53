// The text tools of the contract watch: the names a source text declares (a fixed set of regular
// expressions over Swift, JavaScript, TypeScript and Python), the names an edit removed, and the
// files under a folder that still use a name (GNU grep). Safe from any thread; `references` and
// `movedInto` block while they read files and search.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

namespace ContractWatch {

const QStringList& superficiePatterns();
const QStringList& patterns();
const QStringList& excludedDirs();
const QStringList& codeExtensions();

inline constexpr int kMinNameCharacters = 3;
inline constexpr int kMaxExaminedPaths = 200;

// The reference search: the program and its bounds.
struct Search {
  QString program = QStringLiteral("/usr/bin/grep");
  std::chrono::milliseconds timeout{30000};  // a search killed at the deadline finds nothing
  qsizetype maxOutputBytes = 1024 * 1024;    // output past this is cut at its last line feed
};

// Names declared on surface lines: indented by at most 8 columns, not commented out, and matching
// one of the surface patterns.
QSet<QString> surfaceDeclarations(const QString& text);
// Every name the seven declaration patterns capture anywhere in the text.
QSet<QString> declarations(const QString& text);
// Declared on a surface line of `old`, and declared neither in `replacement` nor in `currentFile`.
QSet<QString> removed(const QString& old, const QString& replacement, const QString& currentFile);
// One of `files` other than `excluding` declares the name now.
bool movedInto(const QString& symbol, const QStringList& files, const QString& excluding);
// The extended regular expression that finds uses of a plain ASCII identifier; nothing otherwise.
std::optional<QString> usagePattern(const QString& name);
// At most `limit` files under the absolute folder `root`, other than `excluding`, that use the
// name without declaring it; at most 200 of the search's paths are examined.
QStringList references(const QString& symbol, const QString& root, const QString& excluding, int limit,
                       const Search& search = {});

}  // namespace ContractWatch
