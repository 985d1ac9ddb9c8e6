#pragma once

#include <array>
#include <cstddef>

// Whether a table indexed by an enumeration has one row per enumerator, each
// at its enumerator's position (the enumeration ends with Count), so that a
// table is checked when compiled.
template <typename Row, std::size_t N, typename Enum>
constexpr bool oneRowPerEnumeratorInOrder(const std::array<Row, N>& rows, Enum Row::*key) {
    if (N != static_cast<std::size_t>(Enum::Count)) return false;
    for (std::size_t i = 0; i < N; ++i)
        if (rows[i].*key != static_cast<Enum>(i)) return false;
    return true;
}
