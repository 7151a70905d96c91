// What a whole column holds: how many cells are empty and how many differ, and its extremes
// (smallest and largest number, shortest and longest text), for the column details window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CellDetails.h"
#include "TableDecoder.h"

struct ColumnSummary {
    // A value at its extreme and the first row (0-based) that holds it.
    struct Extreme {
        std::string text;  // as shown: a number's grid text, a text cut to kShownCharacters
        std::size_t row = 0;
        std::size_t characters = 0;  // texts only: the whole text's length in characters
    };

    std::int32_t type = 0;  // 0 for _nRow
    std::size_t cells = 0;
    std::size_t empty = 0;     // text cells of no bytes (a number is never empty)
    std::size_t distinct = 0;  // distinct stored values: byte for byte, bit for bit
    std::size_t nan = 0;       // reals only: cells holding NaN, left out of the extremes
    // Integers by unsigned value (as shown), reals by value; texts by characters. Empty when the
    // column has no cells (or only NaN).
    std::optional<Extreme> smallest;
    std::optional<Extreme> largest;
    // Integers only: the extremes read as signed 32-bit numbers, when some value is 2^31 or more.
    std::optional<Extreme> smallestSigned;
    std::optional<Extreme> largestSigned;
};

// Characters of a text shown in full; a longer one is cut there and ends in "…".
constexpr std::size_t kShownCharacters = 40;

// The summary of grid column `gridColumn` (0 is _nRow, k + 1 the table's column k).
ColumnSummary SummarizeColumn(const TableView& table, std::size_t gridColumn);

// The summary as the details window lists it.
std::vector<DetailLine> SummaryLines(const ColumnSummary& summary);

// `utf8` (possibly invalid) cut to at most `characters` characters, with line breaks and tabs
// shown as one symbol each so that it fits one line, and "…" where it was cut.
std::string ShortenText(const unsigned char* utf8, std::size_t size, std::size_t characters);
