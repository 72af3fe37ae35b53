// The raw words of an enumeration, both ways: one table per enumeration instead of a pair of
// switch statements that must be kept in step.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

template <typename E, std::size_t N>
struct RawValueTable {
  std::array<std::pair<E, std::string_view>, N> entries;

  constexpr std::string_view raw(E value) const {
    for (const auto& [entry, word] : entries)
      if (entry == value) return word;
    return {};
  }
  QString rawString(E value) const {
    const std::string_view word = raw(value);
    return QString::fromLatin1(word.data(), static_cast<qsizetype>(word.size()));
  }
  // Exact, case-sensitive.
  constexpr std::optional<E> find(std::string_view text) const {
    for (const auto& [entry, word] : entries)
      if (word == text) return entry;
    return std::nullopt;
  }
  std::optional<E> find(QStringView text) const {
    for (const auto& [entry, word] : entries)
      if (text == QLatin1StringView(word.data(), static_cast<qsizetype>(word.size()))) return entry;
    return std::nullopt;
  }
  // The cases in table order.
  constexpr std::array<E, N> allCases() const {
    std::array<E, N> cases{};
    for (std::size_t i = 0; i < N; ++i) cases[i] = entries[i].first;
    return cases;
  }
};
