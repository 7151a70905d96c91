// Text measurement in one font with the grid window's device context, with the
// advance and line height of each character measured once and cached.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <wx/dc.h>
#include <wx/font.h>

#include "Utf8.h"

class PairWidths;

class TextMetrics {
public:
    TextMetrics(wxDC& dc, const wxFont& font);
    ~TextMetrics();

    // Eight bytes, so that the glyphs of a script's common characters stay in the cache while
    // millions of cells are estimated. Advances are measured in sixteenths of a pixel and summed
    // as integers: exact, and one cycle an addition where a floating sum waits four.
    struct Glyph {
        std::int32_t sixteenths = 0;  // the advance
        int height = -1;
        double Advance() const { return sixteenths / 16.0; }
    };
    const Glyph& Of(char32_t c)
    {
        if (c < kBasicPlane && m_basicPlane[c].height >= 0)
            return m_basicPlane[c];
        return Measured(c);
    }

    // The glyph when it was measured already, else null. It never measures, so another thread
    // may call it while no thread measures.
    const Glyph* Known(char32_t c) const
    {
        if (c < kBasicPlane)
            return m_basicPlane[c].height >= 0 ? &m_basicPlane[c] : nullptr;
        const auto known = m_glyphs->others.find(c);
        return known == m_glyphs->others.end() ? nullptr : &known->second;
    }

    // Height the toolkit gives an empty line.
    int EmptyLineHeight() const { return m_emptyLineHeight; }
    // Whether all ten digits have one advance, so numbers of equal length are equally wide.
    bool HasTabularDigits() const { return m_tabularDigits; }

    // Exact size of a text of one or more lines, as the grid measures cells.
    wxSize Measure(const wxString& text);
    // Lets Measure sum one-line printable ASCII texts from pair widths where the font allows
    // it: for the tens of thousands of labels and cells of a very wide table.
    void UsePairWidths();
    // The size Measure gives, when it is summed from pairs; nothing when the text would have
    // to be measured.
    std::optional<wxSize> Summed(const wxString& text);

private:
    static constexpr char32_t kBasicPlane = 0x10000;
    // The glyphs measured in one font with one text layout, kept for the next table shown
    // alike: a table's texts need hundreds, each takes tens of microseconds to measure.
    struct Glyphs {
        std::vector<Glyph> basicPlane = std::vector<Glyph>(kBasicPlane);  // height < 0 until measured
        std::unordered_map<char32_t, Glyph> others;
    };
    const Glyph& Measured(char32_t c);
    Glyph MeasureGlyph(char32_t c);
    // The glyphs kept for this font and text layout, unless some no longer measure as kept.
    std::shared_ptr<Glyphs> KeptGlyphs();

    wxDC& m_dc;
    wxFont m_font;
    std::shared_ptr<Glyphs> m_glyphs;
    Glyph* m_basicPlane = nullptr;  // m_glyphs->basicPlane's
    int m_emptyLineHeight = 0;
    bool m_tabularDigits = false;
    std::shared_ptr<PairWidths> m_pairs;  // null unless asked for and the font allows
};

// Approximate size of a UTF-8 text as the grid would measure it: the widest line's sum of
// advances, and the height of its lines (an empty line as high as the line before it).
struct TextEstimate {
    double width = 0;
    int height = 0;
    // Holds characters (tabs, controls) whose width depends on position: such a text is only
    // ever measured exactly, so width and height are then left unknown (the estimate stops at
    // the first of them rather than scan a text of tens of thousands of lines twice).
    bool exactOnly = false;
};
TextEstimate EstimateText(TextMetrics& metrics, const unsigned char* text, std::size_t size);

// The character of the three-byte UTF-8 sequence at `i`, or 0 to leave the bytes to
// NextCodePoint: most characters of Chinese texts are decoded here, without its range checks,
// as their lead bytes (E1..EC, EE, EF) admit no overlong form or surrogate.
inline char32_t ThreeByteCharacterAt(const unsigned char* text, std::size_t size, std::size_t i)
{
    const unsigned char lead = text[i];
    if (lead < 0xE1 || lead > 0xEF || lead == 0xED || size - i < 3 || (text[i + 1] & 0xC0) != 0x80 ||
        (text[i + 2] & 0xC0) != 0x80)
        return 0;
    return (static_cast<char32_t>(lead & 0x0F) << 12) | (static_cast<char32_t>(text[i + 1] & 0x3F) << 6) |
           (text[i + 2] & 0x3F);
}

// The same with glyphs from `glyphOf` (a pointer to each character's metrics); nothing when it
// has none for a character.
template <typename GlyphOf>
std::optional<TextEstimate> EstimateTextWith(const GlyphOf& glyphOf, int emptyLine, const unsigned char* text,
                                             std::size_t size)
{
    TextEstimate estimate;
    if (size == 0) {
        estimate.height = emptyLine;
        return estimate;
    }
    std::int64_t lineWidth = 0;  // in sixteenths of a pixel
    std::int64_t widest = 0;
    int lineHeight = 0;       // of the current line, 0 while it is empty
    int lastLineHeight = 0;   // of the last line that had text
    int emptyLineHeight = 0;  // fixed by the first empty line, as the toolkit does
    // A catalogue text of hundreds of millions of lines is taller than an int can count.
    std::int64_t height = 0;
    auto endLine = [&] {
        if (lineHeight == 0) {
            if (emptyLineHeight == 0)
                emptyLineHeight = lastLineHeight != 0 ? lastLineHeight : emptyLine;
            height += emptyLineHeight;
        } else {
            height += lineHeight;
            lastLineHeight = lineHeight;
        }
        widest = std::max(widest, lineWidth);
        lineWidth = 0;
        lineHeight = 0;
    };
    std::size_t i = 0;
    while (i < size) {
        char32_t c;
        if (text[i] < 0x80) {
            c = text[i++];
        } else if ((c = ThreeByteCharacterAt(text, size, i)) != 0) {
            i += 3;
        } else {
            c = NextCodePoint(text, size, i);
        }
        if (c == '\n') {
            endLine();
            // The line feeds right after it end empty lines, all of one height: a text of tens
            // of thousands of them is counted in one step rather than line by line.
            std::size_t run = i;
            while (run < size && text[run] == '\n')
                ++run;
            if (run > i) {
                if (emptyLineHeight == 0)
                    emptyLineHeight = lastLineHeight != 0 ? lastLineHeight : emptyLine;
                height += static_cast<std::int64_t>(run - i) * emptyLineHeight;
                i = run;
            }
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            estimate.width = static_cast<double>(widest) / 16.0;
            estimate.exactOnly = true;
            return estimate;
        }
        const TextMetrics::Glyph* const glyph = glyphOf(c);
        if (!glyph)
            return std::nullopt;
        lineWidth += glyph->sixteenths;
        if (glyph->height > lineHeight)
            lineHeight = glyph->height;
    }
    endLine();
    estimate.width = static_cast<double>(widest) / 16.0;
    estimate.height = static_cast<int>(std::min<std::int64_t>(height, std::numeric_limits<int>::max()));
    return estimate;
}

// The estimate from glyphs already measured, or nothing when the text needs another: what a
// thread other than the measuring one may do while no thread measures.
inline std::optional<TextEstimate> EstimateFromKnownGlyphs(const TextMetrics& metrics, const unsigned char* text,
                                                           std::size_t size)
{
    return EstimateTextWith([&metrics](char32_t c) { return metrics.Known(c); }, metrics.EmptyLineHeight(), text,
                            size);
}
