// Cached per-character metrics and the estimate of a text's size built from them.
#include "TextMetrics.h"

#include "ManyLineText.h"
#include "PairWidths.h"
#include "Utf8.h"

TextMetrics::TextMetrics(wxDC& dc, const wxFont& font) : m_dc(dc), m_font(font), m_basicPlane(0x10000)
{
    m_dc.SetFont(m_font);
    m_emptyLineHeight = m_dc.GetMultiLineTextExtent(wxString()).y;
    m_tabularDigits = true;
    for (char32_t c = '1'; c <= '9'; ++c)
        m_tabularDigits = m_tabularDigits && Of(c).sixteenths == Of('0').sixteenths;
}

TextMetrics::~TextMetrics() = default;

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
    if (c < m_basicPlane.size()) {
        Glyph& glyph = m_basicPlane[c];
        if (glyph.height < 0) {
            m_dc.SetFont(m_font);
            glyph = MeasureGlyph(c);
        }
        return glyph;
    }
    const auto known = m_others.find(c);
    if (known != m_others.end())
        return known->second;
    m_dc.SetFont(m_font);
    return m_others.emplace(c, MeasureGlyph(c)).first->second;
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
