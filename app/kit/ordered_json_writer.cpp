#include "kit/ordered_json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

OrderedJsonWriter::OrderedJsonWriter() { out_.append('{'); }

OrderedJsonWriter::OrderedJsonWriter(QByteArray into) : out_(std::move(into)) { out_.append('{'); }

void OrderedJsonWriter::key(std::string_view name) {
  // ',"name":' in one append: the keys are short fixed words.
  std::array<char, 64> buffer{};
  if (name.size() + 4 > buffer.size()) {
    if (!first_) out_.append(',');
    first_ = false;
    out_.append('"');
    out_.append(name.data(), static_cast<qsizetype>(name.size()));
    out_.append("\":", 2);
    return;
  }
  char* p = buffer.data();
  if (!first_) *p++ = ',';
  first_ = false;
  *p++ = '"';
  p = std::copy(name.begin(), name.end(), p);
  *p++ = '"';
  *p++ = ':';
  out_.append(buffer.data(), static_cast<qsizetype>(p - buffer.data()));
}

OrderedJsonWriter& OrderedJsonWriter::text(std::string_view name, QStringView value) {
  key(name);
  appendString(out_, value);
  return *this;
}

OrderedJsonWriter& OrderedJsonWriter::word(std::string_view name, std::string_view value) {
  key(name);
  out_.append('"');
  out_.append(value.data(), static_cast<qsizetype>(value.size()));
  out_.append('"');
  return *this;
}

OrderedJsonWriter& OrderedJsonWriter::integer(std::string_view name, std::int64_t value) {
  key(name);
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out_.append(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
  return *this;
}

OrderedJsonWriter& OrderedJsonWriter::number(std::string_view name, double value) {
  key(name);
  if (!std::isfinite(value)) {
    ok_ = false;
    out_.append("null", 4);
    return *this;
  }
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out_.append(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
  return *this;
}

OrderedJsonWriter& OrderedJsonWriter::boolean(std::string_view name, bool value) {
  key(name);
  out_.append(value ? "true" : "false");
  return *this;
}

OrderedJsonWriter& OrderedJsonWriter::integers(std::string_view name, const QList<std::int64_t>& values) {
  key(name);
  out_.append('[');
  std::array<char, 24> buffer{};
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0) out_.append(',');
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), values[i]);
    out_.append(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
  }
  out_.append(']');
  return *this;
}

OrderedJsonWriter& OrderedJsonWriter::raw(std::string_view name, const QByteArray& json) {
  key(name);
  out_.append(json);
  return *this;
}

QByteArray OrderedJsonWriter::finish() {
  out_.append('}');
  return std::move(out_);
}

QByteArray OrderedJsonWriter::shortestNumber(double value) {
  if (!std::isfinite(value)) return {};
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return QByteArray(buffer.data(), static_cast<qsizetype>(result.ptr - buffer.data()));
}

QString OrderedJsonWriter::shortestWithPoint(double value) {
  QByteArray digits = shortestNumber(value);
  if (!digits.isEmpty() && !digits.contains('.') && !digits.contains('e')) digits += ".0";
  return QString::fromLatin1(digits);
}

namespace {

// One byte of a JSON string: '"', '\\' and control characters escaped, the rest as it is.
void appendEscapedJsonByte(QByteArray& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (byte) {
    case '"': out.append("\\\"", 2); break;
    case '\\': out.append("\\\\", 2); break;
    case '\b': out.append("\\b", 2); break;
    case '\f': out.append("\\f", 2); break;
    case '\n': out.append("\\n", 2); break;
    case '\r': out.append("\\r", 2); break;
    case '\t': out.append("\\t", 2); break;
    default:
      if (byte < 0x20) {
        const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
        out.append(escape, 6);
      } else {
        out.append(static_cast<char>(byte));
      }
  }
}

// True when every unit is printable ASCII other than '"' and '\\': the text is then its own
// JSON string body, byte for byte.
bool isPlainAscii(QStringView value) {
  for (const QChar c : value) {
    const char16_t unit = c.unicode();
    if (unit < 0x20 || unit >= 0x80 || unit == '"' || unit == '\\') return false;
  }
  return true;
}

}  // namespace

void OrderedJsonWriter::appendString(QByteArray& out, QStringView value) {
  // Plain ASCII (nearly every path, id and model) is copied unit by unit into place, without a
  // converted copy or an append per byte.
  if (isPlainAscii(value)) {
    const qsizetype at = out.size();
    out.resize(at + value.size() + 2);
    char* p = out.data() + at;
    *p++ = '"';
    for (const QChar c : value) *p++ = static_cast<char>(c.unicode());
    *p = '"';
    return;
  }
  const QByteArray utf8 = value.toUtf8();
  out.append('"');
  for (const char c : utf8) appendEscapedJsonByte(out, static_cast<unsigned char>(c));
  out.append('"');
}
