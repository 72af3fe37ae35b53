#include "worktrees/worktree_hook_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "kit/bounded_file.h"
#include "kit/paths.h"

namespace {

// A covered file larger than this is digested by its path and size only.
constexpr qint64 kCoveredFileLimit = 16 * 1024 * 1024;

// The script's words: what lies between blanks, quotes and the shell's operators.
QStringList wordsOf(const QString& script) {
  static const QRegularExpression separators(QStringLiteral(R"([\s"'`;|&()<>]+)"));
  return script.split(separators, Qt::SkipEmptyParts);
}

QString expanded(QString word, const QString& root) {
  for (const QString& name : {QStringLiteral("AMBREL_ROOT_PATH"), QStringLiteral("AMBREL_WORKTREE_PATH")}) {
    word.replace(QStringLiteral("${") + name + u'}', root);
    word.replace(u'$' + name, root);
  }
  return word;
}

// The word's file relative to the root, when it is a regular file inside it.
std::optional<QString> insideFile(const QString& word, const QString& root) {
  const QString path = QDir::isAbsolutePath(word) ? word : root + u'/' + word;
  const QFileInfo info(path);
  if (!info.exists()) return std::nullopt;
  const QString resolved = Paths::canonical(path);
  if (!resolved.startsWith(root + u'/') || !QFileInfo(resolved).isFile()) return std::nullopt;
  return resolved.mid(root.size() + 1);
}

}  // namespace

QStringList WorktreeHookFiles::covered(const QString& script, const QString& mainRoot) {
  if (mainRoot.isEmpty()) return {};
  const QString root = Paths::canonical(mainRoot);
  QStringList files;
  for (const QString& word : wordsOf(script))
    if (const std::optional<QString> file = insideFile(expanded(word, root), root)) files.append(*file);
  files.sort();
  files.removeDuplicates();
  return files;
}

QString WorktreeHookFiles::digest(const QString& script, const QString& mainRoot, const QStringList& files) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(script.toUtf8());
  const QString root = Paths::canonical(mainRoot);
  for (const QString& file : files) {
    const QString path = root + u'/' + file;
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(file.toUtf8());
    hash.addData(QByteArrayView("\0", 1));
    const std::optional<QByteArray> bytes = BoundedFile::read(path, kCoveredFileLimit);
    hash.addData(bytes ? QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256)
                       : QByteArray::number(QFileInfo(path).size()));
  }
  return QString::fromLatin1(hash.result().toHex());
}
