#include "usage/usage_line_markers.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define USAGE_MARKERS_AVX2 1
#endif

#include "usage/usage_line.h"

namespace UsageLineMarkers {
namespace {

// Whether `word` followed by a closing quote starts at `at`. Inline and byte by byte: most calls
// fail on the second byte, and a library call per quote costs more than the comparison.
[[gnu::always_inline]] inline bool keyAt(std::string_view line, std::size_t at, std::string_view word) {
  if (line.size() - at <= word.size()) return false;
  const char* const p = line.data() + at;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (p[i] != word[i]) return false;
  return p[word.size()] == '"';
}

// The id after `"tool_use_id"` at `at` (just past its closing quote): spaces, a colon, spaces and a
// string without escapes; empty when the value is written otherwise. `ranOut` tells that the bytes
// ended before the value did.
std::string_view idAfterKey(std::string_view line, std::size_t at, bool& ranOut) {
  std::size_t i = at;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && line[i] == ':') {
    ++i;
    while (i < line.size() && line[i] == ' ') ++i;
    if (i < line.size() && line[i] == '"') {
      const std::size_t from = ++i;
      while (i < line.size() && line[i] != '"' && line[i] != '\\') ++i;
      if (i < line.size() && line[i] == '"') return line.substr(from, i - from);
    }
  }
  ranOut = i >= line.size();
  return {};
}

// The marker, if any, whose key starts at `at` (just past a quote). `lineEnds`: the bytes end
// where the line does.
void markAt(std::string_view line, std::size_t at, Found& found, bool lineEnds) {
  switch (line[at]) {
    case 'u':
      if (keyAt(line, at, "usage")) found.markers |= UsageLine::UsageMarker;
      break;
    case 'a':
      if (keyAt(line, at, "aiTitle")) found.markers |= UsageLine::TitleMarker;
      else if (keyAt(line, at, "agentName")) found.markers |= UsageLine::NameMarker;
      break;
    case 's':
      if (keyAt(line, at, "slug")) found.markers |= UsageLine::SlugMarker;
      break;
    case 'i':
      if (keyAt(line, at, "isApiErrorMessage")) found.markers |= UsageLine::ErrorMarker;
      break;
    case 't':
      if (keyAt(line, at, "trackingPath")) {
        found.markers |= UsageLine::TrackingMarker;
      } else if (keyAt(line, at, "toolUseResult")) {
        found.markers |= UsageLine::ToolResultMarker;
      } else if (keyAt(line, at, "tool_use_id")) {
        bool ranOut = false;
        const std::string_view id = idAfterKey(line, at + 12, ranOut);
        if (!id.empty()) found.toolUseIds.push_back(id);
        if (ranOut && !lineEnds) found.idCut = true;
      }
      break;
    default:
      break;
  }
}

bool startsMarker(char c) { return c == 'u' || c == 'a' || c == 's' || c == 'i' || c == 't'; }

#ifdef USAGE_MARKERS_AVX2
// Bit k set when a quote at p[k] is followed by a marker's first letter, for 32 bytes (p[32] is read).
__attribute__((target("avx2"), always_inline)) inline unsigned wideCandidates(const char* p) {
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
  const __m256i letter = _mm256_or_si256(
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(next, _mm256_set1_epi8('u')),
                                      _mm256_cmpeq_epi8(next, _mm256_set1_epi8('a'))),
                      _mm256_or_si256(_mm256_cmpeq_epi8(next, _mm256_set1_epi8('s')),
                                      _mm256_cmpeq_epi8(next, _mm256_set1_epi8('i')))),
      _mm256_cmpeq_epi8(next, _mm256_set1_epi8('t')));
  return unsigned(_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('"')), letter)));
}

// The sixteen-byte loop below, sixty-four bytes at a time, where the processor has AVX2; returns
// where it stopped. No branch depends on whether a block holds a quote: in tool output, quotes
// (escaped ones included) fall in about half the blocks, unpredictably, and few are followed by a
// marker's first letter.
__attribute__((target("avx2"))) std::size_t scanWide(std::string_view line, std::size_t until, bool lineEnds,
                                                      Found& found) {
  const char* const data = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0;
  for (; i + 65 <= n && i + 64 <= until; i += 64) {
    std::uint64_t mask = wideCandidates(data + i) | std::uint64_t(wideCandidates(data + i + 32)) << 32;
    for (; mask; mask &= mask - 1) markAt(line, i + std::size_t(__builtin_ctzll(mask)) + 1, found, lineEnds);
  }
  for (; i + 33 <= n && i + 32 <= until; i += 32)
    for (unsigned mask = wideCandidates(data + i); mask; mask &= mask - 1)
      markAt(line, i + std::size_t(__builtin_ctz(mask)) + 1, found, lineEnds);
  return i;
}

bool hasWide() {
  static const bool wide = __builtin_cpu_supports("avx2");
  return wide;
}
#endif

// The quotes before `until` of `line`, each followed by a marker's first letter.
void scanQuotes(std::string_view line, std::size_t until, bool lineEnds, Found& found) {
  const char* const data = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0;
#ifdef USAGE_MARKERS_AVX2
  if (hasWide()) i = scanWide(line, until, lineEnds, found);
#endif
#ifdef __SSE2__
  // Sixteen quotes at a time: only a quote followed by a marker's first letter is looked at, and
  // text (thinking, tool output) holds few of those.
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i u = _mm_set1_epi8('u'), a = _mm_set1_epi8('a'), s = _mm_set1_epi8('s'), in = _mm_set1_epi8('i'),
                t = _mm_set1_epi8('t');
  for (; i + 17 <= n && i + 16 <= until; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1));
    const __m128i letter = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(next, u), _mm_cmpeq_epi8(next, a)),
                     _mm_or_si128(_mm_cmpeq_epi8(next, s), _mm_cmpeq_epi8(next, in))),
        _mm_cmpeq_epi8(next, t));
    unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, quote), letter)));
    while (mask) {
      markAt(line, i + std::size_t(__builtin_ctz(mask)) + 1, found, lineEnds);
      mask &= mask - 1;
    }
  }
#endif
  for (; i + 1 < n && i < until; ++i)
    if (data[i] == '"' && startsMarker(data[i + 1])) markAt(line, i + 1, found, lineEnds);
}

}  // namespace

void scan(std::string_view line, Found& found) {
  found.markers = 0;
  found.toolUseIds.clear();
  found.idCut = false;
  scanQuotes(line, line.size(), true, found);
}

void scanPart(std::string_view bytes, std::size_t searchUntil, bool lineEnds, Found& found) {
  scanQuotes(bytes, lineEnds ? bytes.size() : std::min(searchUntil, bytes.size()), lineEnds, found);
}

}  // namespace UsageLineMarkers
