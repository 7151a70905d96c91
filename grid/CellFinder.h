// Finding a text in the cells of a table as the grid shows them (edits included), reading the
// file's bytes directly so that millions of cells are searched without a string per cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

class TableGridModel;

struct FindOptions {
    bool matchCase = false;
    bool wholeWord = false;
};

// A match and where it stands among all matches in row-major order (ordinal from 1).
struct FoundCell {
    int row = -1;
    int col = -1;
    std::size_t ordinal = 0;
    std::size_t total = 0;
};

// Whether a text holds the searched text: a substring, case-insensitive unless asked, and with
// whole words only bounded by characters that are not letters, digits or '_'.
class TextMatcher {
public:
    TextMatcher(const wxString& text, FindOptions options);

    bool Empty() const { return m_needle.empty(); }
    // For a text as shown.
    bool Matches(const wxString& text) const;
    // For a stored text cell's bytes, which may not be valid UTF-8.
    bool MatchesStoredText(const unsigned char* bytes, std::size_t size) const;
    // For the text of a number: cheap refusals first, since most searched texts hold a letter.
    bool MayMatchUnsigned() const { return m_mayMatchUnsigned; }
    bool MayMatchReal() const { return m_mayMatchReal; }
    bool MatchesUtf8(std::string_view text) const;

private:
    bool FindIn(const unsigned char* bytes, std::size_t size) const;
    bool AtWordBoundaries(const unsigned char* bytes, std::size_t size, std::size_t at) const;

    FindOptions m_options;
    std::string m_needle;          // UTF-8; lower-case ASCII unless the case matters
    bool m_foldAscii = false;      // compare ASCII letters without their case
    bool m_decodeCells = false;    // the text needs what bytes alone cannot give (see constructor)
    bool m_wordAtStart = false;    // the text begins with a word character
    bool m_wordAtEnd = false;
    bool m_mayMatchUnsigned = false;
    bool m_mayMatchReal = false;
};

// Whether a character counts as part of a word for "whole word".
bool IsWordCharacter(char32_t c);

// The next match after `fromRow`/`fromCol` (or, backwards, before it) in row-major order,
// wrapping once, so that the starting cell itself comes last. A start of row -1 is before the
// first cell (forwards) or after the last (backwards). Nothing for an empty text or no match.
std::optional<FoundCell> FindCell(const TableGridModel& model, const TextMatcher& matcher, int fromRow, int fromCol,
                                  bool forward);

// The same over any grid of `rows` x `cols` whose cells' shown texts come from `textOf`.
std::optional<FoundCell> FindCellIn(int rows, int cols, const std::function<wxString(int, int)>& textOf,
                                    const TextMatcher& matcher, int fromRow, int fromCol, bool forward);
