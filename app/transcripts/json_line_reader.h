// One JSON Lines line of an agent transcript, read with simdjson's On-Demand API in one pass over
// its members: the walk over the line's object and the typed reads of its values. Which lines
// fail is the reader's Rules, set by its owner. One reader a thread, reused for every line; the
// views it gives point into its buffer and stay valid until the next line.
#pragma once

#include <simdjson.h>

#include <QtGlobal>
#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "transcripts/transcript_record.h"

class JsonLineReader {
 public:
  using Value = simdjson::ondemand::value;
  using Object = simdjson::ondemand::object;
  using Type = simdjson::ondemand::json_type;

  struct Rules {
    // Bytes after the object's closing brace fail the line; otherwise they are never looked at.
    bool wholeLine = false;
    // A value read as text or content that is no JSON value at all (a bare word) fails the line;
    // otherwise it reads as absent.
    bool badValueFails = false;
    // A count past the 64-bit range (1e300) is held at its bound; otherwise it reads as 0.
    bool clampCounts = false;
  };

  // Bytes that must be readable after the end of every line handed to `read`.
  static constexpr std::size_t kPadding = 64;
  static_assert(kPadding >= simdjson::SIMDJSON_PADDING);

  explicit JsonLineReader(Rules rules) : rules_(rules) {}
  JsonLineReader(const JsonLineReader&) = delete;
  JsonLineReader& operator=(const JsonLineReader&) = delete;

  // Hands every member of the line's object to `visit(key, value)`, in order. False when the line
  // is not one object (invalid UTF-8 included), a member does not decode, or `visit` says so.
  // `readable` counts the valid bytes from line.data() on, at least the line and kPadding.
  template <typename Visit>
  bool read(std::string_view line, std::size_t readable, Visit&& visit) {
    simdjson::ondemand::document doc;
    if (parser_.iterate(line.data(), line.size(), readable).get(doc)) return false;
    Object top;
    if (doc.get_object().get(top)) return false;
    if (!eachField(top, visit)) return false;
    return !rules_.wholeLine || doc.current_location().error() == simdjson::OUT_OF_BOUNDS;
  }

  // Walks the members of an object; `visit(key, value)` returns false to fail the walk, as does a
  // member that does not decode.
  template <typename Visit>
  static bool eachField(Object members, Visit&& visit) {
    for (auto field : members) {
      std::string_view key;
      // A member that does not decode gives its error here; the key stays valid, as the parser's
      // string buffer only grows until the next line.
      if (field.unescaped_key().get(key)) return false;
      Value value;
      if (field.value().get(value) || !visit(key, value)) return false;
    }
    return true;
  }

  // The value's type; nothing when it has none, which sets `failed` under badValueFails.
  std::optional<Type> type(Value v, bool& failed) const {
    Type kind;
    if (!v.type().get(kind)) return kind;
    failed = failed || rules_.badValueFails;
    return std::nullopt;
  }

  // A string value, or nothing for any other type; a string that does not decode sets `failed`.
  std::optional<std::string_view> string(Value v, bool& failed) const {
    if (type(v, failed) != Type::string) return std::nullopt;
    std::string_view s;
    if (v.get_string().get(s)) {
      failed = true;
      return std::nullopt;
    }
    return s;
  }

  // True only for JSON true.
  static bool flag(Value v) {
    bool b = false;
    return !v.get_bool().get(b) && b;
  }

  static std::optional<Object> object(Value v) {
    Object o;
    if (v.get_object().get(o)) return std::nullopt;
    return o;
  }

  // The JSON text of an object value as written; nothing for any other value.
  static std::optional<std::string_view> rawObject(Value v);

  // A token count: the integer part of a JSON number, 0 for any other value.
  qint64 count(Value v) const {
    Type kind;
    if (v.type().get(kind) || kind != Type::number) return 0;
    simdjson::ondemand::number n;
    if (v.get_number().get(n)) return 0;
    switch (n.get_number_type()) {
      case simdjson::ondemand::number_type::signed_integer:
        return n.get_int64();
      case simdjson::ondemand::number_type::unsigned_integer: {
        const uint64_t u = n.get_uint64();
        return u > uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(u);
      }
      default:
        return wholeCount(n.get_double());
    }
  }

  // "message.usage": the five counts and the split cache writes; other members are skipped.
  bool usage(Object counts, TranscriptRecord::TokenUsage& out) const;

 private:
  qint64 wholeCount(double value) const;

  Rules rules_;
  simdjson::ondemand::parser parser_;
};
