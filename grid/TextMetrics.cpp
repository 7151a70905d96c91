// Cached per-character metrics and the estimate of a text's size built from them.
#include "TextMetrics.h"

#include <string>
#include <unordered_map>

#include "FontSettingsKey.h"
#include "ManyLineText.h"
#include "PairWidths.h"
#include "Utf8.h"

TextMetrics::TextMetrics(wxDC& dc, const wxFont& font) : m_dc(dc), m_font(font)
{
    m_dc.SetFont(m_font);
    m_glyphs = KeptGlyphs();
    m_basicPlane = m_glyphs->basicPlane.data();
    m_emptyLineHeight = m_dc.GetMultiLineTextExtent(wxString()).y;
    m_tabularDigits = true;
    for (char32_t c = '1'; c <= '9'; ++c)
        m_tabularDigits = m_tabularDigits && Of(c).sixteenths == Of('0').sixteenths;
}

TextMetrics::~TextMetrics() = default;

std::shared_ptr<TextMetrics::Glyphs> TextMetrics::KeptGlyphs()
{
    // Kept to the end of the process: a megabyte for the two fonts of the grid.
    static auto* const kept = new std::unordered_map<std::string, std::shared_ptr<Glyphs>>;
    const std::string key = FontSettingsKey(m_dc, m_font);
    if (key.empty())
        return std::make_shared<Glyphs>();
    std::shared_ptr<Glyphs>& glyphs = (*kept)[key];
    // A few glyphs measured again tell a font that changed under the same name.
    if (glyphs) {
        for (const char32_t probe : {U'0', U'W', U'\u4E2D'}) {
            const Glyph& known = glyphs->basicPlane[probe];
            if (known.height < 0)
                continue;
            const Glyph now = MeasureGlyph(probe);
            if (now.sixteenths != known.sixteenths || now.height != known.height) {
                glyphs.reset();
                break;
            }
        }
    }
    if (!glyphs)
        glyphs = std::make_shared<Glyphs>();
    return glyphs;
}

void TextMetrics::UsePairWidths()
{
    if (m_pairs)
        return;
    m_pairs = PairWidths::Shared(m_dc, m_font, [this](const wxString& text) {
        m_dc.SetFont(m_font);
        return m_dc.GetMultiLineTextExtent(text);
    });
}

std::optional<wxSize> TextMetrics::Summed(const wxString& text)
{
    return m_pairs ? m_pairs->Size(text) : std::nullopt;
}

TextMetrics::Glyph TextMetrics::MeasureGlyph(char32_t c)
{
    // Sixteen copies measure the advance to a sixteenth of a pixel.
    constexpr int kCopies = 16;
    const wxString text(wxUniChar(static_cast<unsigned>(c)), kCopies);
    wxCoord width = 0, height = 0;
    m_dc.GetTextExtent(text, &width, &height);
    return {width, height};
}

const TextMetrics::Glyph& TextMetrics::Measured(char32_t c)
{
    if (c < kBasicPlane) {
        Glyph& glyph = m_basicPlane[c];
        if (glyph.height < 0) {
            m_dc.SetFont(m_font);
            glyph = MeasureGlyph(c);
        }
        return glyph;
    }
    std::unordered_map<char32_t, Glyph>& others = m_glyphs->others;
    const auto known = others.find(c);
    if (known != others.end())
        return known->second;
    m_dc.SetFont(m_font);
    return others.emplace(c, MeasureGlyph(c)).first->second;
}

wxSize TextMetrics::Measure(const wxString& text)
{
    if (m_pairs) {
        if (const std::optional<wxSize> size = m_pairs->Size(text))
            return *size;
    }
    m_dc.SetFont(m_font);
    // The toolkit measures every line with the text layout: a text of a million lines would
    // take minutes.
    if (IsManyLineText(text))
        return MeasureManyLines(*this, m_dc, text);
    return m_dc.GetMultiLineTextExtent(text);
}

TextEstimate EstimateText(TextMetrics& metrics, const unsigned char* text, std::size_t size)
{
    // This look-up always has a glyph: it measures those not yet measured.
    const auto measuring = [&metrics](char32_t c) { return &metrics.Of(c); };
    return *EstimateTextWith(measuring, metrics.EmptyLineHeight(), text, size);
}
