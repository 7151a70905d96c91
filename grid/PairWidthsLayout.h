// What PairWidths' files share: the text layout the pairs are measured with, the marks of a
// pair not yet measured or not pairwise, and the judging of a font run's lookups.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "PairWidths.h"

namespace pair_widths {

constexpr std::int32_t kUnknown = INT32_MIN;
constexpr std::int32_t kNotPairwise = INT32_MIN + 1;
constexpr std::int64_t kUnitsPerPixel = 1024;  // the text layout's units

// The character a Chinese character is measured after, so that it is shaped in a run of its
// script (punctuation alone would not be), and the range of characters measured that way.
constexpr char kHanLead[] = "\xe4\xb8\x80";  // U+4E00
constexpr char32_t kHanFirst = 0x3000, kHanEnd = 0x10000;

}  // namespace pair_widths

#ifdef __WXGTK3__
#include <wx/fontutil.h>
#include <wx/graphics.h>

#include <hb-aat.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

using pair_widths::kHanLead;

struct PairWidths::Layout {
    PangoLayout* layout = nullptr;
    PangoFont* font = nullptr;  // the font every printable ASCII character is shaped in
    PangoFont* hanFont = nullptr;  // the font of a run of Chinese characters
    hb_set_t* hanTouched = nullptr;  // the glyphs some lookup of such a run can act on
    hb_set_t* hanLookups[2] = {};  // of such a run, GSUB and GPOS
    hb_set_t* hanPairwise = nullptr;  // touched glyphs shown to be acted on pair by pair
    hb_codepoint_t hanLead = 0;  // the glyph of kHanLead
    ~Layout()
    {
        hb_set_destroy(hanPairwise);
        hb_set_destroy(hanLookups[0]);
        hb_set_destroy(hanLookups[1]);
        hb_set_destroy(hanTouched);
        if (hanFont)
            g_object_unref(hanFont);
        if (font)
            g_object_unref(font);
        if (layout)
            g_object_unref(layout);
    }

    // The one run of a one-line text, or null when it has more or none.
    PangoGlyphItem* OnlyRun(const char* text, int size)
    {
        pango_layout_set_text(layout, text, size);
        if (pango_layout_get_line_count(layout) != 1)
            return nullptr;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (!line->runs || line->runs->next)
            return nullptr;
        return static_cast<PangoGlyphItem*>(line->runs->data);
    }

    // The run of `ascii` shaped after kHanLead, as in a Chinese text, or null when the line
    // is not those two runs.
    PangoGlyphItem* AfterHanLead(const char* ascii, int size)
    {
        std::string text = kHanLead;
        text.append(ascii, static_cast<std::size_t>(size));
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        if (pango_layout_get_line_count(layout) != 1)
            return nullptr;
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        if (!line->runs || !line->runs->next || line->runs->next->next)
            return nullptr;
        const auto* lead = static_cast<PangoGlyphItem*>(line->runs->data);
        auto* run = static_cast<PangoGlyphItem*>(line->runs->next->data);
        if (lead->item->analysis.font != hanFont || lead->glyphs->num_glyphs != 1 || run->item->analysis.font != font ||
            run->item->analysis.script != PANGO_SCRIPT_HAN || run->glyphs->num_glyphs != size)
            return nullptr;
        for (int k = 0; k < size; ++k) {
            if (run->glyphs->log_clusters[k] != k)
                return nullptr;
        }
        // The line is just the advances.
        int sum = lead->glyphs->glyphs[0].geometry.width;
        for (int k = 0; k < size; ++k)
            sum += run->glyphs->glyphs[k].geometry.width;
        const PangoRectangle logical = Logical();
        return logical.x == 0 && logical.width == sum ? run : nullptr;
    }

    // The layout's logical rectangle, in units.
    PangoRectangle Logical()
    {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return logical;
    }
};

namespace pair_widths {

// Whether the shaper would use the font's AAT tables, whose state machines are not judged,
// or its variations, which may change which lookups apply.
bool UnjudgedTables(hb_face_t* face);

hb_segment_properties_t PropertiesOf(const PangoAnalysis& analysis);

// The lookups of both tables that shaping a run of these properties applies.
void CollectLookups(hb_face_t* face, const hb_segment_properties_t& properties, const std::vector<hb_feature_t>& features,
                    hb_set_t* gsub, hb_set_t* gpos);

// The features the text layout asks of a font.
std::vector<hb_feature_t> FeaturesOf(PangoFont* font);

// The height in pixels of a layout's logical rectangle, rounded as the toolkit rounds it.
int PixelHeight(const PangoRectangle& logical);

}  // namespace pair_widths

#endif
