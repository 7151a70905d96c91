// Exact widths of one-line printable ASCII texts in one font, summed from what each pair of
// neighbouring characters adds: the toolkit's text layout takes microseconds a text, a table of
// 65,535 columns has as many labels. Used only where the font is shown to shape pair by pair.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/string.h>

class PairWidths {
public:
    // What the toolkit measures for a text with the same device context and font.
    using ToolkitSize = std::function<wxSize(const wxString&)>;

    // Null when the platform lays out text otherwise, or the font's shaping of printable ASCII
    // is not pairwise, or a few probe texts do not come out as `toolkit` measures them.
    static std::unique_ptr<PairWidths> Create(wxDC& dc, const wxFont& font, const ToolkitSize& toolkit);
    // The same, kept for the next table shown with the same font and text layout settings
    // (the pairs it has measured with it) once the probe texts still come out as `toolkit`
    // measures them.
    static std::shared_ptr<PairWidths> Shared(wxDC& dc, const wxFont& font, const ToolkitSize& toolkit);
    ~PairWidths();
    PairWidths(const PairWidths&) = delete;
    PairWidths& operator=(const PairWidths&) = delete;

    // The size in pixels of a one-line text of printable ASCII, or of Chinese characters and
    // their punctuation alone; nothing when it is neither, holds a sequence the font joins, or
    // a pair or character that does not shape as alone.
    std::optional<wxSize> Size(const wxString& text);

    struct Layout;  // the text layout the pairs are measured with

private:
    // A text with a letter is shaped as one run of Latin script; a text of digits and signs
    // alone as one of common script, with other lookups of the font: each has its widths.
    // Digits and signs in a Chinese text are shaped in a run of Chinese script, in the font of
    // printable ASCII, with that script's lookups.
    enum Script { kLatin, kCommon, kHan, kScripts };

    PairWidths() = default;
    // How many of the probes are summed and come out as `toolkit` measures them; -1 when one
    // does not.
    int MatchingProbes(const char* const* probes, std::size_t count, const ToolkitSize& toolkit);
    bool MatchesProbes(const ToolkitSize& toolkit);
    bool Prepare(wxDC& dc, const wxFont& font);
    bool PrepareScripts();
    bool JoinsLigature(const wxString& text, std::size_t at) const;
    std::int32_t Pair(Script script, unsigned first, unsigned second);
    std::optional<int> AsciiWidth(const wxString& text);
    // Chinese texts are shaped in their own font, where no lookup touches most characters:
    // such a character adds its advance, whatever its neighbours.
    // The few characters some lookup does touch (punctuation a font kerns) add what they add
    // before their neighbour, where the lookups are shown to act pair by pair on them.
    bool PrepareHan();
    bool PrepareAsciiInHan();
    std::int32_t HanAdvance(char32_t c);
    bool HanPairwise(std::uint32_t glyph);
    std::int32_t HanPair(char32_t first, char32_t second);
    std::optional<wxSize> HanSize(const wxString& text);

    static constexpr unsigned kFirst = 0x20, kCount = 0x7F - 0x20;
    std::unique_ptr<Layout> m_layout;
    // In text layout units (1/1024 pixel): each character's advance at the end of a text, and
    // each pair's first advance as it stands before the second (kerning included).
    std::int32_t m_single[kScripts][kCount] = {};
    std::vector<std::int32_t> m_pairs[kScripts];
    std::uint32_t m_glyph[kCount] = {};
    char m_lead = 0;  // a letter in no ligature, put before a pair to shape it as Latin
    std::vector<std::u32string> m_ligatures;  // as characters
    bool m_startsLigature[kCount] = {};
    int m_lineHeight = 0;
    std::vector<std::int32_t> m_hanAdvance;  // by character from kHanFirst; empty without a Han font
    std::vector<bool> m_hanKerned;  // by character: its glyph is one a lookup acts on
    std::unordered_map<std::uint64_t, std::int32_t> m_hanPairs;  // of two such characters
    int m_hanLineHeight = 0;
    bool m_asciiInHan = false;  // digits and signs may be summed in a Chinese text
    int m_mixedLineHeight = 0;  // of a Chinese text with digits or signs
};
