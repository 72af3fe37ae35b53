// Strict UTF-8 validation. Qt's decoders substitute bad bytes silently; input whose encoding
// matters (socket lines, files from other programs) is checked here first.
#pragma once

#include <QByteArrayView>

namespace Utf8 {

// Well-formed UTF-8: no stray continuation bytes, no truncated sequences, no overlong forms,
// no surrogates (U+D800..U+DFFF), nothing above U+10FFFF.
bool isValid(QByteArrayView bytes);

}  // namespace Utf8
