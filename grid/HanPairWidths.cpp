// Pair widths of Chinese texts: in their own font, where no lookup touches most characters,
// each character adds its advance whatever its neighbours; the few the font kerns add what
// their pairs show, and digits and signs what their pairs show in a run of Chinese script.
#include <string>
#include <vector>

#include "PairWidthsLayout.h"

#ifdef __WXGTK3__
#include "OpenTypeLookups.h"
#endif

using namespace pair_widths;

#ifdef __WXGTK3__

bool PairWidths::PrepareHan()
{
    PangoGlyphItem* run = m_layout->OnlyRun(kHanLead, 3);
    if (!run || run->glyphs->num_glyphs != 1 || run->item->analysis.script != PANGO_SCRIPT_HAN)
        return false;
    PangoFont* font = run->item->analysis.font;
    hb_font_t* hbFont = pango_font_get_hb_font(font);
    hb_face_t* face = hbFont ? hb_font_get_face(hbFont) : nullptr;
    const PangoRectangle logical = m_layout->Logical();
    if (!face || UnjudgedTables(face) || logical.x != 0)
        return false;
    m_hanLineHeight = PixelHeight(logical);
    m_layout->hanLead = run->glyphs->glyphs[0].glyph;

    const std::vector<hb_feature_t> features = FeaturesOf(font);
    hb_set_t* lookups[2] = {hb_set_create(), hb_set_create()};
    CollectLookups(face, PropertiesOf(run->item->analysis), features, lookups[0], lookups[1]);
    hb_set_t* touched = hb_set_create();
    const hb_tag_t tables[2] = {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS};
    for (int k = 0; k < 2; ++k) {
        hb_codepoint_t lookup = HB_SET_VALUE_INVALID;
        while (hb_set_next(lookups[k], &lookup))
            hb_ot_layout_lookup_collect_glyphs(face, tables[k], lookup, touched, touched, touched, nullptr);
        m_layout->hanLookups[k] = lookups[k];
    }
    m_layout->hanTouched = touched;
    m_layout->hanPairwise = hb_set_create();
    m_layout->hanFont = static_cast<PangoFont*>(g_object_ref(font));
    m_hanAdvance.assign(kHanEnd - kHanFirst, kUnknown);
    m_hanKerned.assign(kHanEnd - kHanFirst, false);
    m_asciiInHan = PrepareAsciiInHan();
    return true;
}

bool PairWidths::PrepareAsciiInHan()
{
    // Each digit and sign at the end of a Chinese text, in the printable ASCII font. A space
    // takes the font of the run it is in, so it is left to the toolkit.
    hb_set_t* glyphs = hb_set_create();
    for (unsigned c = kFirst + 1; c < kFirst + kCount; ++c) {
        if (g_ascii_isalpha(static_cast<char>(c)))
            continue;
        const char text = static_cast<char>(c);
        const PangoGlyphItem* run = m_layout->AfterHanLead(&text, 1);
        if (!run || run->glyphs->glyphs[0].glyph != m_glyph[c - kFirst]) {
            hb_set_destroy(glyphs);
            return false;
        }
        m_single[kHan][c - kFirst] = run->glyphs->glyphs[0].geometry.width;
        hb_set_add(glyphs, m_glyph[c - kFirst]);
    }
    // Such a text is as high as the two fonts' runs together make a line.
    const PangoRectangle logical = m_layout->Logical();
    m_mixedLineHeight = PixelHeight(logical);

    // The lookups of that run on digits and signs alone, as for the other scripts.
    const PangoGlyphItem* run = m_layout->AfterHanLead("12", 2);
    hb_font_t* hbFont = pango_font_get_hb_font(m_layout->font);
    const std::vector<hb_feature_t> features = FeaturesOf(m_layout->font);
    hb_set_t* gsub = hb_set_create();
    hb_set_t* gpos = hb_set_create();
    PairwiseShaping shaping;
    if (run) {
        hb_face_t* face = hb_font_get_face(hbFont);
        CollectLookups(face, PropertiesOf(run->item->analysis), features, gsub, gpos);
        shaping = CheckPairwiseShaping(face, gsub, gpos, glyphs);
    }
    hb_set_destroy(gsub);
    hb_set_destroy(gpos);
    hb_set_destroy(glyphs);
    return shaping.pairwise && shaping.ligatures.empty();
}

bool PairWidths::HanPairwise(std::uint32_t glyph)
{
    // Judged on all the touched glyphs met so far together, since a lookup may join them.
    hb_set_add(m_layout->hanPairwise, glyph);
    hb_face_t* face = hb_font_get_face(pango_font_get_hb_font(m_layout->hanFont));
    const PairwiseShaping shaping =
        CheckPairwiseShaping(face, m_layout->hanLookups[0], m_layout->hanLookups[1], m_layout->hanPairwise);
    if (shaping.pairwise && shaping.ligatures.empty())
        return true;
    hb_set_del(m_layout->hanPairwise, glyph);
    return false;
}

std::int32_t PairWidths::HanPair(char32_t first, char32_t second)
{
    const std::uint64_t key = (static_cast<std::uint64_t>(first) << 32) | second;
    const auto known = m_hanPairs.find(key);
    if (known != m_hanPairs.end())
        return known->second;
    std::int32_t& pair = m_hanPairs[key];
    pair = kNotPairwise;
    std::string text = kHanLead;
    text += wxString(wxUniChar(static_cast<unsigned>(first))).utf8_string();
    const int secondAt = static_cast<int>(text.size());
    text += wxString(wxUniChar(static_cast<unsigned>(second))).utf8_string();
    PangoGlyphItem* run = m_layout->OnlyRun(text.data(), static_cast<int>(text.size()));
    if (!run || run->item->analysis.font != m_layout->hanFont || run->glyphs->num_glyphs != 3 ||
        run->glyphs->log_clusters[1] != 3 || run->glyphs->log_clusters[2] != secondAt)
        return pair;
    // The second character ends the text as it would alone, and the line is just the advances.
    const PangoGlyphInfo* glyphs = run->glyphs->glyphs;
    const PangoRectangle logical = m_layout->Logical();
    if (glyphs[2].geometry.width != HanAdvance(second) || logical.x != 0 ||
        logical.width != glyphs[0].geometry.width + glyphs[1].geometry.width + glyphs[2].geometry.width)
        return pair;
    pair = glyphs[1].geometry.width;
    return pair;
}

std::int32_t PairWidths::HanAdvance(char32_t c)
{
    std::int32_t& advance = m_hanAdvance[c - kHanFirst];
    if (advance != kUnknown)
        return advance;
    advance = kNotPairwise;
    std::string text = kHanLead;
    text += wxString(wxUniChar(static_cast<unsigned>(c))).utf8_string();
    PangoGlyphItem* run = m_layout->OnlyRun(text.data(), static_cast<int>(text.size()));
    if (!run || run->item->analysis.font != m_layout->hanFont || run->item->analysis.script != PANGO_SCRIPT_HAN ||
        run->glyphs->num_glyphs != 2 || run->glyphs->log_clusters[1] != 3)
        return advance;
    hb_font_t* hbFont = pango_font_get_hb_font(m_layout->hanFont);
    hb_codepoint_t nominal = 0;
    const PangoGlyphInfo* glyphs = run->glyphs->glyphs;
    // Its own glyph, not a mark, and one that no lookup of the run can change or move or
    // that lookups act on pair by pair only.
    if (!hb_font_get_nominal_glyph(hbFont, c, &nominal) || glyphs[1].glyph != nominal ||
        glyphs[0].glyph != m_layout->hanLead ||
        hb_ot_layout_get_glyph_class(hb_font_get_face(hbFont), nominal) == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
        return advance;
    const bool kerned = hb_set_has(m_layout->hanTouched, nominal);
    if (kerned && !HanPairwise(nominal))
        return advance;
    const PangoRectangle logical = m_layout->Logical();
    if (logical.x != 0 || logical.width != glyphs[0].geometry.width + glyphs[1].geometry.width)
        return advance;
    m_hanKerned[c - kHanFirst] = kerned;
    advance = glyphs[1].geometry.width;
    return advance;
}

std::optional<wxSize> PairWidths::HanSize(const wxString& text)
{
    if (m_hanAdvance.empty())
        return std::nullopt;
    bool han = false;  // without a Chinese character, the punctuation is a run of another script
    bool ascii = false;
    std::int64_t units = 0;
    char32_t previous = 0;
    unsigned previousAscii = kCount;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const char32_t c = static_cast<char32_t>((*it).GetValue());
        if (c > kFirst && c < kFirst + kCount && !g_ascii_isalpha(static_cast<char>(c)) && m_asciiInHan) {
            // A digit or sign: as in a run of them after a Chinese character.
            const unsigned index = c - kFirst;
            if (previousAscii != kCount) {
                const std::int32_t pair = Pair(kHan, previousAscii, index);
                if (pair == kNotPairwise)
                    return std::nullopt;
                units += pair - m_single[kHan][previousAscii];
            }
            units += m_single[kHan][index];
            previousAscii = index;
            previous = 0;
            ascii = true;
            continue;
        }
        previousAscii = kCount;
        // A space or format character takes the font of the run it is in, whatever covers it.
        if (c < kHanFirst || c >= kHanEnd || !g_unichar_isgraph(static_cast<gunichar>(c)))
            return std::nullopt;
        han = han || g_unichar_get_script(static_cast<gunichar>(c)) == G_UNICODE_SCRIPT_HAN;
        const std::int32_t advance = HanAdvance(c);
        if (advance == kNotPairwise)
            return std::nullopt;
        // The character before adds its own advance, or with two touched ones what the pair
        // shows.
        if (previous != 0 && m_hanKerned[previous - kHanFirst] && m_hanKerned[c - kHanFirst]) {
            const std::int32_t pair = HanPair(previous, c);
            if (pair == kNotPairwise)
                return std::nullopt;
            units += pair - m_hanAdvance[previous - kHanFirst];
        }
        units += advance;
        previous = c;
    }
    if (!han)
        return std::nullopt;
    return wxSize(static_cast<int>((units + kUnitsPerPixel - 1) / kUnitsPerPixel),
                  ascii ? m_mixedLineHeight : m_hanLineHeight);
}

#else  // not GTK 3: the toolkit measures every text

bool PairWidths::PrepareHan()
{
    return false;
}

std::int32_t PairWidths::HanAdvance(char32_t)
{
    return kNotPairwise;
}

bool PairWidths::HanPairwise(std::uint32_t)
{
    return false;
}

std::int32_t PairWidths::HanPair(char32_t, char32_t)
{
    return kNotPairwise;
}

bool PairWidths::PrepareAsciiInHan()
{
    return false;
}

std::optional<wxSize> PairWidths::HanSize(const wxString&)
{
    return std::nullopt;
}

#endif
