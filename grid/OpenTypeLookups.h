// What a font's OpenType substitution and positioning lookups can do to a text made only of a
// given set of glyphs: whether its width is then the sum of what each pair of neighbours adds.
#pragma once

#include <cstdint>
#include <vector>

#include <hb.h>

struct PairwiseShaping {
    // Every lookup that can act on such a text is context-free or pairwise: a single or pair
    // adjustment of positions (a pair's only of its first glyph's advance, in every pair
    // adjustment of the lookups), or a ligature listed below. False when a lookup looks further
    // (a context, a chain, a substitution the pairs would not show) or the tables cannot be read.
    bool pairwise = false;
    // The glyph sequences a ligature of the font joins, each made only of the given glyphs: a
    // text that holds one is shaped differently from its pairs.
    std::vector<std::vector<hb_codepoint_t>> ligatures;
};

// Judges the lookups `gsub` and `gpos` (indexes into the face's GSUB and GPOS lookup lists,
// those a shaping plan applies) on texts of `glyphs` alone.
PairwiseShaping CheckPairwiseShaping(hb_face_t* face, const hb_set_t* gsub, const hb_set_t* gpos,
                                     const hb_set_t* glyphs);
