// Feeds arbitrary bytes to the source-control parsers and checks their promises: every accepted
// name encodes back to the bytes it was read from, and diff line ids run from 0 without gaps.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "kit/text/native_name.h"
#include "scm/c_unquote.h"
#include "scm/git_file_status_parser.h"
#include "scm/git_unmerged_parser.h"
#include "scm/unified_diff_parser.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkIds(const QList<DiffLine>& lines) {
  for (qsizetype i = 0; i < lines.size(); ++i) check(lines[i].id == i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  check(NativeName::encode(NativeName::decode(bytes)) == bytes);

  for (const GitFileStatus& record : GitFileStatusParser::parse(bytes, std::nullopt)) {
    const QByteArray name = NativeName::encode(record.relativePath);
    check(bytes.contains(QByteArray(1, record.index.toLatin1()) + record.workTree.toLatin1() + ' ' + name + '\0'));
  }
  for (const QString& path : GitUnmergedParser::paths(bytes))
    check(bytes.contains('\t' + NativeName::encode(path) + '\0'));

  const QString text = NativeName::decode(bytes);
  if (const auto quoted = CUnquote::read(text)) check(quoted->length >= 2 && quoted->length <= text.size());

  checkIds(UnifiedDiffParser::parse(text));
  for (const DiffFileSection& section : UnifiedDiffParser::splitIntoFiles(text)) {
    check(!section.path.isEmpty() && section.id == section.path);
    checkIds(section.lines);
  }
  return 0;
}
