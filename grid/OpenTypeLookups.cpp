// Reading the lookup types, coverages and ligatures of a font's GSUB and GPOS tables, enough to
// tell whether a text of some glyphs is shaped pair by pair.
#include "OpenTypeLookups.h"

#include <cstddef>

#include <hb-ot.h>

namespace {

// A font table's bytes, read big-endian; a read past the end marks the table bad (and reads 0),
// so a damaged font only ever makes the answer "not pairwise".
class FontTableBytes {
public:
    explicit FontTableBytes(hb_blob_t* blob)
    {
        unsigned int length = 0;
        const char* data = hb_blob_get_data(blob, &length);
        m_data = reinterpret_cast<const unsigned char*>(data);
        m_size = data ? length : 0;
    }

    unsigned U16(std::size_t at)
    {
        if (at + 2 > m_size) {
            m_bad = true;
            return 0;
        }
        return (static_cast<unsigned>(m_data[at]) << 8) | m_data[at + 1];
    }

    std::size_t U32(std::size_t at) { return (static_cast<std::size_t>(U16(at)) << 16) | U16(at + 2); }

    // For what the reader does not understand.
    void MarkBad() { m_bad = true; }
    bool Empty() const { return m_size == 0; }
    bool Bad() const { return m_bad; }

private:
    const unsigned char* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_bad = false;
};

constexpr unsigned kNotCovered = ~0u;

// The coverage index of `glyph` in the coverage table at `at`, or kNotCovered.
unsigned CoverageIndex(FontTableBytes& table, std::size_t at, hb_codepoint_t glyph)
{
    const unsigned format = table.U16(at);
    const unsigned count = table.U16(at + 2);
    for (unsigned i = 0; i < count && !table.Bad(); ++i) {
        if (format == 1 && table.U16(at + 4 + 2 * i) == glyph)
            return i;
        if (format == 2) {
            const std::size_t range = at + 4 + 6 * i;
            const unsigned start = table.U16(range), end = table.U16(range + 2);
            if (glyph >= start && glyph <= end)
                return table.U16(range + 4) + (glyph - start);
        }
    }
    if (format != 1 && format != 2)
        table.MarkBad();
    return kNotCovered;
}

bool CoverageMeets(FontTableBytes& table, std::size_t at, const hb_set_t* glyphs)
{
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(glyphs, &glyph)) {
        if (CoverageIndex(table, at, glyph) != kNotCovered)
            return true;
    }
    return false;
}

// Whether every coverage of a list (a count at `at`, then offsets from `base`) meets `glyphs`:
// only then can a context of format 3 match a text of them.
bool AllCoveragesMeet(FontTableBytes& table, std::size_t base, std::size_t at, const hb_set_t* glyphs)
{
    const unsigned count = table.U16(at);
    for (unsigned i = 0; i < count && !table.Bad(); ++i) {
        if (!CoverageMeets(table, base + table.U16(at + 2 + 2 * i), glyphs))
            return false;
    }
    return true;
}

// The class of `glyph` in the class definition table at `at` (0 when it lists it not).
unsigned ClassOf(FontTableBytes& table, std::size_t at, hb_codepoint_t glyph)
{
    const unsigned format = table.U16(at);
    if (format == 1) {
        const unsigned start = table.U16(at + 2), count = table.U16(at + 4);
        return glyph >= start && glyph - start < count ? table.U16(at + 6 + 2 * (glyph - start)) : 0;
    }
    if (format != 2) {
        table.MarkBad();
        return 0;
    }
    const unsigned ranges = table.U16(at + 2);
    for (unsigned i = 0; i < ranges && !table.Bad(); ++i) {
        const std::size_t range = at + 4 + 6 * i;
        if (glyph >= table.U16(range) && glyph <= table.U16(range + 2))
            return table.U16(range + 4);
    }
    return 0;
}

// The classes the glyphs have in a class definition table.
hb_set_t* ClassesOf(FontTableBytes& table, std::size_t at, const hb_set_t* glyphs)
{
    hb_set_t* classes = hb_set_create();
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(glyphs, &glyph))
        hb_set_add(classes, ClassOf(table, at, glyph));
    return classes;
}

// Whether `count` values from `at` (glyphs, or classes) are all in `allowed`.
bool AllIn(FontTableBytes& table, std::size_t at, unsigned count, const hb_set_t* allowed)
{
    for (unsigned i = 0; i < count && !table.Bad(); ++i) {
        if (!hb_set_has(allowed, table.U16(at + 2 * i)))
            return false;
    }
    return true;
}

// Whether a rule of a context subtable of format 1 or 2 at `rule` can match: every glyph (or
// class) it names, behind, in and ahead of the input, is one of those `allowed` there.
bool RuleCanMatch(FontTableBytes& table, std::size_t rule, bool chained, const hb_set_t* const allowed[3])
{
    if (!chained) {
        const unsigned inputs = table.U16(rule);
        return inputs > 0 && AllIn(table, rule + 4, inputs - 1, allowed[1]);
    }
    std::size_t at = rule;
    const unsigned backtrack = table.U16(at);
    if (!AllIn(table, at + 2, backtrack, allowed[0]))
        return false;
    at += 2 + 2 * static_cast<std::size_t>(backtrack);
    const unsigned inputs = table.U16(at);
    if (inputs == 0 || !AllIn(table, at + 2, inputs - 1, allowed[1]))
        return false;
    at += 2 + 2 * static_cast<std::size_t>(inputs - 1);
    return AllIn(table, at + 2, table.U16(at), allowed[2]);
}

// Whether a rule set (a count, then offsets to rules from the set) has a rule that can match.
bool RuleSetCanMatch(FontTableBytes& table, std::size_t set, bool chained, const hb_set_t* const allowed[3])
{
    const unsigned rules = table.U16(set);
    for (unsigned k = 0; k < rules && !table.Bad(); ++k) {
        if (RuleCanMatch(table, set + table.U16(set + 2 + 2 * k), chained, allowed))
            return true;
    }
    return false;
}

// Whether a (chained) context subtable can match a text of `glyphs` alone: some rule whose
// every glyph, or glyph class, is one such a text can hold.
bool ContextCanMatch(FontTableBytes& table, std::size_t at, bool chained, const hb_set_t* glyphs)
{
    const unsigned format = table.U16(at);
    if (format == 3) {
        if (!chained) {
            const unsigned count = table.U16(at + 2);
            for (unsigned i = 0; i < count && !table.Bad(); ++i) {
                if (!CoverageMeets(table, at + table.U16(at + 6 + 2 * i), glyphs))
                    return false;
            }
            return true;
        }
        std::size_t list = at + 2;
        for (int part = 0; part < 3; ++part) {  // backtrack, input, lookahead
            if (!AllCoveragesMeet(table, at, list, glyphs))
                return false;
            list += 2 + 2 * static_cast<std::size_t>(table.U16(list));
        }
        return true;
    }
    if (format != 1 && format != 2) {
        table.MarkBad();
        return true;
    }
    const std::size_t coverage = at + table.U16(at + 2);
    if (format == 1) {
        const unsigned sets = table.U16(at + 4);
        const hb_set_t* const allowed[3] = {glyphs, glyphs, glyphs};
        hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
        while (hb_set_next(glyphs, &glyph) && !table.Bad()) {
            const unsigned index = CoverageIndex(table, coverage, glyph);
            if (index == kNotCovered || index >= sets)
                continue;
            const unsigned offset = table.U16(at + 6 + 2 * index);
            if (offset != 0 && RuleSetCanMatch(table, at + offset, chained, allowed))
                return true;
        }
        return false;
    }
    // Format 2: the rules name classes; a set for each input class of the first glyph.
    const int definitions = chained ? 3 : 1;
    hb_set_t* classes[3] = {};
    for (int k = 0; k < definitions; ++k)
        classes[k] = ClassesOf(table, at + table.U16(at + 4 + 2 * k), glyphs);
    const hb_set_t* const allowed[3] = {classes[0], chained ? classes[1] : classes[0], classes[definitions - 1]};
    const std::size_t inputDefinition = at + table.U16(at + (chained ? 6 : 4));
    const std::size_t setList = at + 4 + 2 * definitions;
    const unsigned sets = table.U16(setList);
    bool canMatch = false;
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (!canMatch && hb_set_next(glyphs, &glyph) && !table.Bad()) {
        if (CoverageIndex(table, coverage, glyph) == kNotCovered)
            continue;
        const unsigned first = ClassOf(table, inputDefinition, glyph);
        const unsigned offset = first < sets ? table.U16(setList + 2 + 2 * first) : 0;
        canMatch = offset != 0 && RuleSetCanMatch(table, at + offset, chained, allowed);
    }
    for (hb_set_t* set : classes)
        hb_set_destroy(set);
    return canMatch || table.Bad();
}

// Adds the ligatures of a ligature subtable whose every component is one of `glyphs`.
void CollectLigatures(FontTableBytes& table, std::size_t at, const hb_set_t* glyphs, PairwiseShaping& shaping)
{
    if (table.U16(at) != 1) {
        shaping.pairwise = false;
        return;
    }
    const std::size_t coverage = at + table.U16(at + 2);
    const unsigned setCount = table.U16(at + 4);
    hb_codepoint_t first = HB_SET_VALUE_INVALID;
    while (hb_set_next(glyphs, &first) && !table.Bad()) {
        const unsigned index = CoverageIndex(table, coverage, first);
        if (index == kNotCovered || index >= setCount)
            continue;
        const std::size_t set = at + table.U16(at + 6 + 2 * index);
        const unsigned ligatures = table.U16(set);
        for (unsigned k = 0; k < ligatures && !table.Bad(); ++k) {
            const std::size_t ligature = set + table.U16(set + 2 + 2 * k);
            const unsigned components = table.U16(ligature + 2);
            std::vector<hb_codepoint_t> sequence{first};
            for (unsigned n = 1; n < components; ++n)
                sequence.push_back(table.U16(ligature + 4 + 2 * (n - 1)));
            bool ours = true;
            for (const hb_codepoint_t glyph : sequence)
                ours = ours && hb_set_has(glyphs, glyph);
            if (!ours)
                continue;
            if (sequence.size() < 2)
                shaping.pairwise = false;  // a "ligature" of one glyph: a substitution in disguise
            else
                shaping.ligatures.push_back(std::move(sequence));
        }
    }
}

// Judges one subtable of a lookup of `type` (the extension types already resolved).
void JudgeSubtable(FontTableBytes& table, bool substitution, unsigned type, std::size_t at, const hb_set_t* glyphs,
                   PairwiseShaping& shaping)
{
    const auto firstCoverageMeets = [&] { return CoverageMeets(table, at + table.U16(at + 2), glyphs); };
    if (substitution) {
        switch (type) {
        case 1:  // single, multiple and alternate substitutions: the pairs would not show them
        case 2:
        case 3:
        case 8:  // reverse chained contexts
            if (firstCoverageMeets())
                shaping.pairwise = false;
            return;
        case 4:
            CollectLigatures(table, at, glyphs, shaping);
            return;
        case 5:
        case 6:
            if (ContextCanMatch(table, at, type == 6, glyphs))
                shaping.pairwise = false;
            return;
        default:
            shaping.pairwise = false;
            return;
        }
    }
    switch (type) {
    case 1:  // single adjustments: what a character alone shows
        return;
    case 2:
        // Pair adjustments: what the pairs show as long as only the first glyph's advance
        // changes. One that changes the second's, of any glyphs, would also change a pair
        // measured after another character.
        if ((table.U16(at + 6) & 0x0004) != 0)
            shaping.pairwise = false;
        return;
    case 3:  // cursive attachment, and the mark attachments by their marks' coverage
    case 4:
    case 5:
    case 6:
        if (firstCoverageMeets())
            shaping.pairwise = false;
        return;
    case 7:
    case 8:
        if (ContextCanMatch(table, at, type == 8, glyphs))
            shaping.pairwise = false;
        return;
    default:
        shaping.pairwise = false;
        return;
    }
}

void JudgeLookups(hb_face_t* face, hb_tag_t tag, const hb_set_t* lookups, const hb_set_t* glyphs,
                  PairwiseShaping& shaping)
{
    hb_blob_t* blob = hb_face_reference_table(face, tag);
    FontTableBytes table(blob);
    const bool substitution = tag == HB_OT_TAG_GSUB;
    const unsigned extension = substitution ? 7 : 9;
    if (!table.Empty() && !hb_set_is_empty(lookups)) {
        if (table.U16(0) != 1)
            shaping.pairwise = false;
        const std::size_t list = table.U16(8);
        const unsigned count = table.U16(list);
        hb_codepoint_t index = HB_SET_VALUE_INVALID;
        while (shaping.pairwise && !table.Bad() && hb_set_next(lookups, &index)) {
            if (index >= count) {
                shaping.pairwise = false;
                break;
            }
            const std::size_t lookup = list + table.U16(list + 2 + 2 * index);
            const unsigned type = table.U16(lookup);
            const unsigned flags = table.U16(lookup + 2);
            const unsigned subtables = table.U16(lookup + 4);
            for (unsigned k = 0; k < subtables && shaping.pairwise && !table.Bad(); ++k) {
                std::size_t at = lookup + table.U16(lookup + 6 + 2 * k);
                unsigned actual = type;
                if (type == extension) {
                    actual = table.U16(at + 2);
                    at += table.U32(at + 4);
                }
                // A lookup that skips base glyphs could join glyphs that are not neighbours.
                if ((flags & 0x0002) != 0 && CoverageMeets(table, at + table.U16(at + 2), glyphs)) {
                    shaping.pairwise = false;
                    break;
                }
                JudgeSubtable(table, substitution, actual, at, glyphs, shaping);
            }
        }
    }
    if (table.Bad())
        shaping.pairwise = false;
    hb_blob_destroy(blob);
}

}  // namespace

PairwiseShaping CheckPairwiseShaping(hb_face_t* face, const hb_set_t* gsub, const hb_set_t* gpos, const hb_set_t* glyphs)
{
    PairwiseShaping shaping;
    shaping.pairwise = true;
    // A mark may be skipped over by a lookup; a text of spacing glyphs only is never.
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(glyphs, &glyph)) {
        if (hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK)
            shaping.pairwise = false;
    }
    JudgeLookups(face, HB_OT_TAG_GSUB, gsub, glyphs, shaping);
    if (shaping.pairwise)
        JudgeLookups(face, HB_OT_TAG_GPOS, gpos, glyphs, shaping);
    if (!shaping.pairwise)
        shaping.ligatures.clear();
    return shaping;
}
