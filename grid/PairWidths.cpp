// Pair widths measured with the same text layout the toolkit measures with (Pango on a Cairo
// context, on GTK 3), and the proof from the font's own tables that pairs are all that count:
// printable ASCII texts here, Chinese texts in HanPairWidths.cpp.
#include "PairWidths.h"

#include <iterator>
#include <unordered_map>

#include "FontSettingsKey.h"
#include "PairWidthsLayout.h"

#ifdef __WXGTK3__
#include "OpenTypeLookups.h"
#endif

using namespace pair_widths;

namespace {

// Texts each font is checked on against the toolkit before its pairs are trusted: kerned
// capitals, ligature candidates, digits, punctuation, and labels as the game names columns.
const char* const kProbes[] = {
    "AVATAR To Wa Ty Yo LT P. F, r.",
    "fi ffi fl ffl Office waffle",
    "0123456789 1111 -42.5e+10",
    "itm_3071 Count_12 IsFlag_7 IconCode_65534",
    "[{(|)}]!?.,;:'\"`~@#$%^&*-+=<>/\\ _",
    "  leading and trailing  ",
};

// The same for Chinese texts: names, and descriptions with full-width punctuation (where the
// font may adjust the punctuation, which then is left to the toolkit).
const char* const kHanProbes[] = {
    "中文名称",
    "采石场潮汐矿工铁匠，商人骑士。",
    "一二三四五六七八九十",
    "龙剑盾弓箭船帆海浪风暴山谷河流城堡塔楼火焰冰霜雷电毒影光暗",
    "人336潮技，光矿11。",
    "12级经验+50%(3)",
};

}  // namespace

#ifdef __WXGTK3__

namespace pair_widths {

bool UnjudgedTables(hb_face_t* face)
{
    return hb_aat_layout_has_substitution(face) || hb_aat_layout_has_positioning(face) ||
           hb_aat_layout_has_tracking(face) || hb_ot_var_has_data(face);
}

hb_segment_properties_t PropertiesOf(const PangoAnalysis& analysis)
{
    hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
    properties.direction = HB_DIRECTION_LTR;
    properties.script = hb_script_from_iso15924_tag(
        g_unicode_script_to_iso15924(static_cast<GUnicodeScript>(analysis.script)));
    properties.language = hb_language_from_string(pango_language_to_string(analysis.language), -1);
    return properties;
}

void CollectLookups(hb_face_t* face, const hb_segment_properties_t& properties, const std::vector<hb_feature_t>& features,
                    hb_set_t* gsub, hb_set_t* gpos)
{
    hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &properties, features.data(),
                                                        static_cast<unsigned>(features.size()), nullptr);
    hb_ot_shape_plan_collect_lookups(plan, HB_OT_TAG_GSUB, gsub);
    hb_ot_shape_plan_collect_lookups(plan, HB_OT_TAG_GPOS, gpos);
    hb_shape_plan_destroy(plan);
}

std::vector<hb_feature_t> FeaturesOf(PangoFont* font)
{
    hb_feature_t features[32];
    guint count = 0;
    pango_font_get_features(font, features, G_N_ELEMENTS(features), &count);
    return std::vector<hb_feature_t>(features, features + count);
}

int PixelHeight(const PangoRectangle& logical)
{
    return PANGO_PIXELS_CEIL(logical.y + logical.height) - PANGO_PIXELS_FLOOR(logical.y);
}

}  // namespace pair_widths

std::unique_ptr<PairWidths> PairWidths::Create(wxDC& dc, const wxFont& font, const ToolkitSize& toolkit)
{
    std::unique_ptr<PairWidths> widths(new PairWidths);
    if (!widths->Prepare(dc, font))
        return nullptr;
    // Most probes must have been compared: a font that joins or refuses most of them is not
    // worth the pairs.
    const int checked = widths->MatchingProbes(kProbes, std::size(kProbes), toolkit);
    if (checked * 2 <= static_cast<int>(std::size(kProbes)))
        return nullptr;
    if (widths->PrepareHan() && widths->MatchingProbes(kHanProbes, std::size(kHanProbes), toolkit) <= 0)
        widths->m_hanAdvance.clear();  // Chinese texts stay the toolkit's to measure
    return widths;
}

std::shared_ptr<PairWidths> PairWidths::Shared(wxDC& dc, const wxFont& font, const ToolkitSize& toolkit)
{
    // Kept to the end of the process on purpose: its text layouts are not to be freed after
    // the toolkit's font map at exit.
    static auto* const kept = new std::unordered_map<std::string, std::shared_ptr<PairWidths>>;
    const std::string key = FontSettingsKey(dc, font);
    if (key.empty())
        return Create(dc, font, toolkit);
    const auto known = kept->find(key);
    if (known != kept->end() && known->second->MatchesProbes(toolkit))
        return known->second;
    std::shared_ptr<PairWidths> made = Create(dc, font, toolkit);
    if (made)
        (*kept)[key] = made;
    else
        kept->erase(key);
    return made;
}

int PairWidths::MatchingProbes(const char* const* probes, std::size_t count, const ToolkitSize& toolkit)
{
    int checked = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const wxString text = wxString::FromUTF8(probes[k]);
        const std::optional<wxSize> size = Size(text);
        if (!size)
            continue;
        if (*size != toolkit(text))
            return -1;
        ++checked;
    }
    return checked;
}

bool PairWidths::MatchesProbes(const ToolkitSize& toolkit)
{
    return MatchingProbes(kProbes, std::size(kProbes), toolkit) >= 0 &&
           MatchingProbes(kHanProbes, std::size(kHanProbes), toolkit) >= 0;
}

bool PairWidths::Prepare(wxDC& dc, const wxFont& font)
{
    wxGraphicsContext* graphics = dc.GetGraphicsContext();
    cairo_t* cairo = graphics ? static_cast<cairo_t*>(graphics->GetNativeContext()) : nullptr;
    if (!cairo || !font.IsOk())
        return false;
    m_layout = std::make_unique<Layout>();
    m_layout->layout = pango_cairo_create_layout(cairo);
    pango_layout_set_font_description(m_layout->layout, font.GetNativeFontInfo()->description);

    // Each character alone: one glyph, of one font for all, at the start of a line as high as
    // every other's.
    for (unsigned c = kFirst; c < kFirst + kCount; ++c) {
        const char text = static_cast<char>(c);
        PangoGlyphItem* run = m_layout->OnlyRun(&text, 1);
        if (!run || run->glyphs->num_glyphs != 1)
            return false;
        PangoFont* runFont = run->item->analysis.font;
        if (!m_layout->font)
            m_layout->font = static_cast<PangoFont*>(g_object_ref(runFont));
        if (runFont != m_layout->font)
            return false;
        const PangoRectangle logical = m_layout->Logical();
        const int height = PixelHeight(logical);
        if (logical.x != 0 || (m_lineHeight != 0 && height != m_lineHeight))
            return false;
        m_lineHeight = height;
        m_glyph[c - kFirst] = run->glyphs->glyphs[0].glyph;
    }

    hb_font_t* hbFont = pango_font_get_hb_font(m_layout->font);
    hb_face_t* face = hbFont ? hb_font_get_face(hbFont) : nullptr;
    if (!face || UnjudgedTables(face))
        return false;
    hb_set_t* glyphs = hb_set_create();
    for (unsigned c = kFirst; c < kFirst + kCount; ++c) {
        hb_codepoint_t nominal = 0;
        // A glyph other than the character's own was substituted on its own.
        if (!hb_font_get_nominal_glyph(hbFont, c, &nominal) || nominal != m_glyph[c - kFirst]) {
            hb_set_destroy(glyphs);
            return false;
        }
        hb_set_add(glyphs, nominal);
    }

    // The lookups of a run of letters and of a run of digits alone (another script to the
    // shaper), judged together.
    const std::vector<hb_feature_t> features = FeaturesOf(m_layout->font);
    hb_set_t* gsub = hb_set_create();
    hb_set_t* gpos = hb_set_create();
    bool shaped = true;
    for (const char* run : {"Aa", "12"}) {
        PangoGlyphItem* glyphRun = m_layout->OnlyRun(run, 2);
        shaped = shaped && glyphRun;
        if (glyphRun)
            CollectLookups(face, PropertiesOf(glyphRun->item->analysis), features, gsub, gpos);
    }
    PairwiseShaping shaping;
    if (shaped)
        shaping = CheckPairwiseShaping(face, gsub, gpos, glyphs);
    hb_set_destroy(gsub);
    hb_set_destroy(gpos);
    hb_set_destroy(glyphs);
    if (!shaping.pairwise)
        return false;

    for (const std::vector<hb_codepoint_t>& ligature : shaping.ligatures) {
        // Glyph to character: the printable ASCII characters have a glyph each, checked above;
        // where two share one, the ligature is kept for the first.
        std::u32string characters;
        for (const hb_codepoint_t glyph : ligature) {
            for (unsigned c = 0; c < kCount; ++c) {
                if (m_glyph[c] == glyph) {
                    characters += static_cast<char32_t>(kFirst + c);
                    break;
                }
            }
        }
        m_startsLigature[characters[0] - kFirst] = true;
        m_ligatures.push_back(std::move(characters));
    }
    return PrepareScripts();
}

bool PairWidths::PrepareScripts()
{
    for (const char lead : {'H', 'X', 'x', 'Z', 'q'}) {
        bool free = true;
        for (const std::u32string& ligature : m_ligatures)
            free = free && ligature.find(static_cast<char32_t>(lead)) == std::u32string::npos;
        if (free) {
            m_lead = lead;
            break;
        }
    }
    if (m_lead == 0)
        return false;
    // Each character's advance at the end of a text of either script: after the lead letter,
    // and alone for a digit or sign.
    for (unsigned c = kFirst; c < kFirst + kCount; ++c) {
        const char latin[2] = {m_lead, static_cast<char>(c)};
        PangoGlyphItem* run = m_layout->OnlyRun(latin, 2);
        if (!run || run->glyphs->num_glyphs != 2 || run->item->analysis.script != PANGO_SCRIPT_LATIN)
            return false;
        m_single[kLatin][c - kFirst] = run->glyphs->glyphs[1].geometry.width;
        if (g_ascii_isalpha(static_cast<char>(c)))
            continue;
        const char common = static_cast<char>(c);
        run = m_layout->OnlyRun(&common, 1);
        if (!run || run->item->analysis.script != PANGO_SCRIPT_COMMON)
            return false;
        m_single[kCommon][c - kFirst] = run->glyphs->glyphs[0].geometry.width;
    }
    for (std::vector<std::int32_t>& pairs : m_pairs)
        pairs.assign(kCount * kCount, kUnknown);
    return true;
}

std::int32_t PairWidths::Pair(Script script, unsigned first, unsigned second)
{
    std::int32_t& pair = m_pairs[script][first * kCount + second];
    if (pair != kUnknown)
        return pair;
    pair = kNotPairwise;
    if (script == kHan) {
        const char text[2] = {static_cast<char>(kFirst + first), static_cast<char>(kFirst + second)};
        const PangoGlyphItem* run = m_layout->AfterHanLead(text, 2);
        if (run && run->glyphs->glyphs[0].glyph == m_glyph[first] && run->glyphs->glyphs[1].glyph == m_glyph[second] &&
            run->glyphs->glyphs[1].geometry.width == m_single[kHan][second])
            pair = run->glyphs->glyphs[0].geometry.width;
        return pair;
    }
    // A pair of a Latin text is shaped after the lead letter, which takes its own kerning
    // with the pair's first character into its own advance.
    const char text[3] = {m_lead, static_cast<char>(kFirst + first), static_cast<char>(kFirst + second)};
    const int skip = script == kLatin ? 1 : 0;
    PangoGlyphItem* run = m_layout->OnlyRun(text + 1 - skip, 2 + skip);
    const PangoScript expected = script == kLatin ? PANGO_SCRIPT_LATIN : PANGO_SCRIPT_COMMON;
    if (!run || run->item->analysis.font != m_layout->font || run->item->analysis.script != expected ||
        run->glyphs->num_glyphs != 2 + skip)
        return pair;
    const PangoGlyphInfo* glyphs = run->glyphs->glyphs;
    for (int k = 0; k < 2 + skip; ++k) {
        if (run->glyphs->log_clusters[k] != k)
            return pair;
    }
    if (glyphs[skip].glyph != m_glyph[first] || glyphs[skip + 1].glyph != m_glyph[second])
        return pair;
    // The last glyph ends the text as it would alone, and the line is just the advances.
    const PangoRectangle logical = m_layout->Logical();
    int sum = 0;
    for (int k = 0; k < 2 + skip; ++k)
        sum += glyphs[k].geometry.width;
    if (glyphs[skip + 1].geometry.width != m_single[script][second] || logical.x != 0 || logical.width != sum)
        return pair;
    pair = glyphs[skip].geometry.width;
    return pair;
}

#else  // not GTK 3: the toolkit measures every text

struct PairWidths::Layout {};

std::unique_ptr<PairWidths> PairWidths::Create(wxDC&, const wxFont&, const ToolkitSize&)
{
    return nullptr;
}

std::shared_ptr<PairWidths> PairWidths::Shared(wxDC&, const wxFont&, const ToolkitSize&)
{
    return nullptr;
}

int PairWidths::MatchingProbes(const char* const*, std::size_t, const ToolkitSize&)
{
    return -1;
}

bool PairWidths::MatchesProbes(const ToolkitSize&)
{
    return false;
}

bool PairWidths::Prepare(wxDC&, const wxFont&)
{
    return false;
}

bool PairWidths::PrepareScripts()
{
    return false;
}

std::int32_t PairWidths::Pair(Script, unsigned, unsigned)
{
    return kNotPairwise;
}

#endif

PairWidths::~PairWidths() = default;

bool PairWidths::JoinsLigature(const wxString& text, std::size_t at) const
{
    for (const std::u32string& ligature : m_ligatures) {
        if (at + ligature.size() > text.length())
            continue;
        bool same = true;
        for (std::size_t k = 0; k < ligature.size() && same; ++k)
            same = static_cast<char32_t>(text[at + k].GetValue()) == ligature[k];
        if (same)
            return true;
    }
    return false;
}

std::optional<wxSize> PairWidths::Size(const wxString& text)
{
    if (text.empty())
        return std::nullopt;
    if (const std::optional<int> width = AsciiWidth(text))
        return wxSize(*width, m_lineHeight);
    return HanSize(text);
}

std::optional<int> PairWidths::AsciiWidth(const wxString& text)
{
    const auto chars = text.wc_str();  // no copy where the toolkit keeps wide characters
    const std::size_t length = text.length();
    bool letters = false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<char32_t>(chars[i]);
        if (c < kFirst || c >= kFirst + kCount)
            return std::nullopt;
        if (m_startsLigature[c - kFirst] && JoinsLigature(text, i))
            return std::nullopt;
        letters = letters || (c | 0x20) - 'a' < 26u;
    }
    const Script script = letters ? kLatin : kCommon;
    const std::int32_t* const pairs = m_pairs[script].data();
    std::int64_t units = 0;
    unsigned previous = static_cast<unsigned>(chars[0]) - kFirst;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned index = static_cast<unsigned>(chars[i]) - kFirst;
        std::int32_t pair = pairs[previous * kCount + index];
        if (pair == kUnknown)
            pair = Pair(script, previous, index);
        if (pair == kNotPairwise)
            return std::nullopt;
        units += pair;
        previous = index;
    }
    units += m_single[script][previous];
    // As the layout rounds its logical width to pixels: up, from a line that starts at 0.
    return static_cast<int>((units + kUnitsPerPixel - 1) / kUnitsPerPixel);
}
