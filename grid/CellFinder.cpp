// The cell search: one row-major pass over the table that counts every match, so that the title
// of the find window can say where the found cell stands among them.
#include "CellFinder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "CellText.h"
#include "DisplayText.h"
#include "TableFormat.h"
#include "TableGridModel.h"
#include "Utf8.h"

namespace {

constexpr std::array<unsigned char, 256> MakeAsciiLower()
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}

constexpr std::array<unsigned char, 256> kAsciiLower = MakeAsciiLower();

bool AllBytesIn(const std::string& text, std::string_view allowed)
{
    return std::all_of(text.begin(), text.end(), [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

// Counts the matches of one row-major pass and keeps those a search either way can land on.
class MatchTally {
public:
    explicit MatchTally(std::int64_t start) : m_start(start) {}

    void Add(std::int64_t position)
    {
        ++m_total;
        if (m_first < 0)
            m_first = position;
        m_last = position;
        if (position < m_start) {
            m_lastBefore = position;
            m_lastBeforeOrdinal = m_total;
        } else if (position > m_start && m_firstAfter < 0) {
            m_firstAfter = position;
            m_firstAfterOrdinal = m_total;
        }
    }

    std::optional<FoundCell> Result(bool forward, int cols) const
    {
        if (m_total == 0)
            return std::nullopt;
        std::int64_t position = 0;
        std::size_t ordinal = 0;
        if (forward) {
            position = m_firstAfter >= 0 ? m_firstAfter : m_first;
            ordinal = m_firstAfter >= 0 ? m_firstAfterOrdinal : 1;
        } else {
            position = m_lastBefore >= 0 ? m_lastBefore : m_last;
            ordinal = m_lastBefore >= 0 ? m_lastBeforeOrdinal : m_total;
        }
        return FoundCell{static_cast<int>(position / cols), static_cast<int>(position % cols), ordinal, m_total};
    }

private:
    std::int64_t m_start;
    std::size_t m_total = 0;
    std::int64_t m_first = -1;
    std::int64_t m_last = -1;
    std::int64_t m_firstAfter = -1;
    std::size_t m_firstAfterOrdinal = 0;
    std::int64_t m_lastBefore = -1;
    std::size_t m_lastBeforeOrdinal = 0;
};

std::int64_t StartPosition(int rows, int cols, int fromRow, int fromCol, bool forward)
{
    if (fromRow < 0 || fromCol < 0)
        return forward ? -1 : std::int64_t{rows} * cols;
    return std::int64_t{fromRow} * cols + fromCol;
}

}  // namespace

bool IsWordCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    // Outside ASCII, letters of every script are word characters; spaces, punctuation and
    // symbols (Latin-1's, the general and CJK punctuation, full-width forms) are not.
    const bool punctuation = c <= 0xBF || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
                             (c >= 0x3000 && c <= 0x303F) || (c >= 0xFE30 && c <= 0xFE4F) ||
                             (c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
                             (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65) || c == 0xFFFD;
    return !punctuation;
}

TextMatcher::TextMatcher(const wxString& text, FindOptions options) : m_options(options)
{
    if (text.empty())
        return;
    m_foldAscii = !options.matchCase;
    for (const wxUniChar c : text) {
        // Bytes cannot tell a shown U+FFFD from an undecodable byte, nor compare the case of
        // letters outside ASCII: for such a text every text cell is decoded.
        if (c == kReplacementCharacter)
            m_decodeCells = true;
        if (!options.matchCase && !c.IsAscii() && wxString(c).Lower() != wxString(c).Upper())
            m_decodeCells = true;
    }
    m_needle = (options.matchCase ? text : text.Lower()).utf8_string();
    m_wordAtStart = IsWordCharacter(static_cast<char32_t>(text[0].GetValue()));
    m_wordAtEnd = IsWordCharacter(static_cast<char32_t>(text[text.length() - 1].GetValue()));
    m_mayMatchUnsigned = m_needle.size() <= kMaxNumberTextSize && AllBytesIn(m_needle, "0123456789");
    m_mayMatchReal = m_needle.size() <= kMaxRealTextSize && AllBytesIn(m_needle, "0123456789.-nainf");
}

bool TextMatcher::Matches(const wxString& text) const
{
    if (m_needle.empty())
        return false;
    const std::string hay = (m_options.matchCase ? text : text.Lower()).utf8_string();
    return FindIn(reinterpret_cast<const unsigned char*>(hay.data()), hay.size());
}

bool TextMatcher::MatchesStoredText(const unsigned char* bytes, std::size_t size) const
{
    if (m_needle.empty())
        return false;
    // Decoded, a byte that is not UTF-8 grows to the three of U+FFFD: no shortcut by length.
    if (m_decodeCells)
        return Matches(TextFromUtf8(reinterpret_cast<const char*>(bytes), size));
    // A valid UTF-8 text found among the bytes is found where the grid decodes them too: a
    // match begins on a lead byte, which no decoded sequence before it can reach into.
    return FindIn(bytes, size);
}

bool TextMatcher::MatchesUtf8(std::string_view text) const
{
    if (m_needle.empty())
        return false;
    return FindIn(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

bool TextMatcher::FindIn(const unsigned char* bytes, std::size_t size) const
{
    const std::size_t length = m_needle.size();
    if (size < length)
        return false;
    const auto* needle = reinterpret_cast<const unsigned char*>(m_needle.data());
    const unsigned char first = needle[0];
    // A first byte without case is found by memchr; the rest is compared after it.
    const bool firstHasCase = m_foldAscii && first >= 'a' && first <= 'z';
    const std::size_t last = size - length;
    for (std::size_t at = 0; at <= last; ++at) {
        if (firstHasCase) {
            while (at <= last && kAsciiLower[bytes[at]] != first)
                ++at;
            if (at > last)
                return false;
        } else {
            const void* hit = std::memchr(bytes + at, first, last - at + 1);
            if (!hit)
                return false;
            at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - bytes);
        }
        bool equal = true;
        if (m_foldAscii) {
            for (std::size_t k = 1; k < length && equal; ++k)
                equal = kAsciiLower[bytes[at + k]] == needle[k];
        } else {
            equal = std::memcmp(bytes + at + 1, needle + 1, length - 1) == 0;
        }
        if (equal && (!m_options.wholeWord || AtWordBoundaries(bytes, size, at)))
            return true;
    }
    return false;
}

// A word of the text must not continue on either side; an edge of the text that is itself no
// word character (a space, a comma) needs no boundary.
bool TextMatcher::AtWordBoundaries(const unsigned char* bytes, std::size_t size, std::size_t at) const
{
    if (m_wordAtStart && at > 0) {
        std::size_t start = at - 1;
        while (start > 0 && at - start < 4 && (bytes[start] & 0xC0) == 0x80)
            --start;
        std::size_t next = start;
        const char32_t before = NextCodePoint(bytes, size, next);
        // A stray byte that does not end at the match shows as U+FFFD, no word character.
        if (next == at && IsWordCharacter(before))
            return false;
    }
    const std::size_t end = at + m_needle.size();
    if (m_wordAtEnd && end < size) {
        std::size_t next = end;
        if (IsWordCharacter(NextCodePoint(bytes, size, next)))
            return false;
    }
    return true;
}

namespace {

// Whether any cell could hold the text: none can when the text is no number and every column
// holds numbers, unless an edit put text there.
bool AnyCellCanMatch(const TableView& table, const TextMatcher& matcher, bool hasEdits)
{
    if (matcher.Empty() || hasEdits || matcher.MayMatchUnsigned())
        return true;
    return std::any_of(table.Columns().begin(), table.Columns().end(), [&](const ColumnDescriptor& column) {
        return column.type == ColumnTypeText || (matcher.MayMatchReal() && IsRealType(column.type));
    });
}

// The edited cells in row-major order, taken as the search passes them.
class EditsInOrder {
public:
    explicit EditsInOrder(const TableGridModel& model) : m_model(model), m_cells(model.EditedCells()) {}
    bool Empty() const { return m_cells.empty(); }

    // The edit of (row, col), which must come after every cell asked before; null for none.
    const wxString* At(int row, int col)
    {
        if (m_next >= m_cells.size() || m_cells[m_next] != std::make_pair(row, col))
            return nullptr;
        ++m_next;
        return m_model.EditOf(row, col);
    }

private:
    const TableGridModel& m_model;
    std::vector<std::pair<int, int>> m_cells;
    std::size_t m_next = 0;
};

// Counts the matches of one row, each cell read as the grid shows it.
void MatchRow(const TableView& table, const TextMatcher& matcher, int row, std::int64_t rowStart, EditsInOrder& edits,
              MatchTally& tally)
{
    CellTextBuffer buffer;
    const bool unsignedCanMatch = matcher.MayMatchUnsigned();
    const bool realCanMatch = matcher.MayMatchReal();
    if (const wxString* edit = edits.At(row, 0)) {
        if (matcher.Matches(*edit))
            tally.Add(rowStart);
    } else if (unsignedCanMatch && matcher.MatchesUtf8(RowIdTextOf(table.RowId(static_cast<std::size_t>(row)), buffer))) {
        tally.Add(rowStart);
    }
    table.VisitRow(static_cast<std::size_t>(row), [&](std::size_t column, const CellBytes& cell) {
        const int col = static_cast<int>(column) + 1;
        bool found = false;
        if (const wxString* edit = edits.At(row, col))
            found = matcher.Matches(*edit);
        else if (cell.type == ColumnTypeText)
            found = matcher.MatchesStoredText(cell.data, cell.size);
        else if (IsNumberType(cell.type) ? unsignedCanMatch : realCanMatch)
            found = matcher.MatchesUtf8(CellTextOf(cell, buffer));
        if (found)
            tally.Add(rowStart + col);
    });
}

}  // namespace

std::optional<FoundCell> FindCell(const TableGridModel& model, const TextMatcher& matcher, int fromRow, int fromCol,
                                  bool forward)
{
    const TableView& table = model.Table();
    const int rows = static_cast<int>(table.RowCount());
    const int cols = static_cast<int>(table.ColumnCount() + 1);
    EditsInOrder edits(model);
    if (rows == 0 || matcher.Empty() || !AnyCellCanMatch(table, matcher, !edits.Empty()))
        return std::nullopt;
    MatchTally tally(StartPosition(rows, cols, fromRow, fromCol, forward));
    for (int row = 0; row < rows; ++row)
        MatchRow(table, matcher, row, std::int64_t{row} * cols, edits, tally);
    return tally.Result(forward, cols);
}

std::optional<FoundCell> FindCellIn(int rows, int cols, const std::function<wxString(int, int)>& textOf,
                                    const TextMatcher& matcher, int fromRow, int fromCol, bool forward)
{
    if (matcher.Empty() || rows <= 0 || cols <= 0)
        return std::nullopt;
    MatchTally tally(StartPosition(rows, cols, fromRow, fromCol, forward));
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (matcher.Matches(textOf(row, col)))
                tally.Add(std::int64_t{row} * cols + col);
        }
    }
    return tally.Result(forward, cols);
}
