// Decodes the fields the usage readers take from one transcript line (simdjson On-Demand, one pass
// over the line's fields). One decoder per thread; it is reused for every line.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "usage/usage_line.h"

class UsageLineDecoder {
 public:
  // Bytes that must be readable after the end of every line handed to `decode`.
  static constexpr std::size_t kPadding = 64;

  UsageLineDecoder();
  ~UsageLineDecoder();
  UsageLineDecoder(const UsageLineDecoder&) = delete;
  UsageLineDecoder& operator=(const UsageLineDecoder&) = delete;

  // False when the line is not a whole JSON object (invalid UTF-8 included); `readable` counts the
  // valid bytes from line.data() on, at least the line and kPadding.
  bool decode(std::string_view line, std::size_t readable, UsageLine& out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
