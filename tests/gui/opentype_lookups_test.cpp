// Which substitution and positioning lookups keep a text of some glyphs pairwise: small GSUB
// and GPOS tables put together byte by byte, each with one lookup, judged on the glyphs f, i, l
// (a glyph outside them is "other").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <hb.h>

#include "OpenTypeLookups.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr unsigned kF = 10, kI = 11, kL = 12, kOther = 50;

void Put(Bytes& bytes, std::initializer_list<unsigned> values)
{
    for (const unsigned value : values) {
        bytes.push_back(static_cast<unsigned char>(value >> 8));
        bytes.push_back(static_cast<unsigned char>(value));
    }
}

Bytes Coverage(std::initializer_list<unsigned> glyphs)
{
    Bytes bytes;
    Put(bytes, {1, static_cast<unsigned>(glyphs.size())});
    Put(bytes, glyphs);
    return bytes;
}

Bytes Joined(Bytes head, const std::vector<Bytes>& parts)
{
    for (const Bytes& part : parts)
        head.insert(head.end(), part.begin(), part.end());
    return head;
}

// A single substitution of the covered glyphs.
Bytes SingleSubstitution(std::initializer_list<unsigned> covered)
{
    Bytes head;
    Put(head, {1, 6, 1});
    return Joined(head, {Coverage(covered)});
}

// Ligatures that all start with `first`; each entry lists the components after it.
Bytes Ligatures(unsigned first, const std::vector<std::vector<unsigned>>& ligatures)
{
    Bytes head;
    Put(head, {1, 8, 1, 14});  // coverage at 8 (6 bytes), the one ligature set at 14
    Bytes set;
    Put(set, {static_cast<unsigned>(ligatures.size())});
    unsigned offset = 2 + 2 * static_cast<unsigned>(ligatures.size());
    Bytes bodies;
    for (const std::vector<unsigned>& rest : ligatures) {
        Put(set, {offset});
        Bytes body;
        Put(body, {99, static_cast<unsigned>(rest.size() + 1)});
        for (const unsigned glyph : rest)
            Put(body, {glyph});
        offset += static_cast<unsigned>(body.size());
        bodies.insert(bodies.end(), body.begin(), body.end());
    }
    return Joined(head, {Coverage({first}), set, bodies});
}

// A chained context of format 3: one coverage of a single glyph for each position.
Bytes ChainedContext(const std::vector<unsigned>& backtrack, const std::vector<unsigned>& input,
                     const std::vector<unsigned>& lookahead)
{
    const unsigned positions = static_cast<unsigned>(backtrack.size() + input.size() + lookahead.size());
    Bytes head;
    unsigned offset = 2 + 6 + 2 * positions + 2;
    Put(head, {3});
    Bytes coverages;
    for (const auto* part : {&backtrack, &input, &lookahead}) {
        Put(head, {static_cast<unsigned>(part->size())});
        for (const unsigned glyph : *part) {
            Put(head, {offset});
            const Bytes coverage = Coverage({glyph});
            offset += static_cast<unsigned>(coverage.size());
            coverages.insert(coverages.end(), coverage.begin(), coverage.end());
        }
    }
    Put(head, {0});
    return Joined(head, {coverages});
}

// A chained context of format 2 on input glyph i, its one rule asking for one glyph of
// `backtrackClass` before it; the backtrack classes give "other" class 1, all else class 0.
Bytes ClassChainedContext(unsigned backtrackClass)
{
    Bytes head;
    // coverage at 16, backtrack classes at 22, input classes at 32, lookahead classes at 42,
    // two rule sets (none for class 0), the one for class 1 at 46.
    Put(head, {2, 16, 22, 32, 42, 2, 0, 46});
    Bytes classes;
    Put(classes, {2, 1, kOther, kOther, 1});  // backtrack
    Put(classes, {2, 1, kI, kI, 1});          // input
    Put(classes, {2, 0});                     // lookahead
    Bytes set;
    Put(set, {1, 4});
    Put(set, {1, backtrackClass, 1, 0, 0});  // backtrack, input, lookahead, no nested lookups
    return Joined(head, {Coverage({kI}), classes, set});
}

Bytes PairAdjustment(unsigned firstFormat, unsigned secondFormat)
{
    Bytes head;
    Put(head, {1, 10, firstFormat, secondFormat, 0});
    return Joined(head, {Coverage({kF})});
}

// A mark-to-base attachment whose marks are the covered glyphs (the rest left empty).
Bytes MarkAttachment(std::initializer_list<unsigned> marks)
{
    Bytes head;
    Put(head, {1, 12, 12, 0, 0, 0});
    return Joined(head, {Coverage(marks)});
}

// An extension subtable around another lookup type's subtable.
Bytes Extension(unsigned type, const Bytes& inner)
{
    Bytes head;
    Put(head, {1, type, 0, 8});
    return Joined(head, {inner});
}

// A GSUB or GPOS table of one lookup with one subtable.
Bytes LayoutTable(unsigned type, const Bytes& subtable)
{
    Bytes table;
    Put(table, {1, 0, 0, 0, 10});  // version, script and feature lists unused, lookup list at 10
    Put(table, {1, 4});            // one lookup, at 4 from the list
    Put(table, {type, 0, 1, 8});   // the lookup: type, flags, one subtable at 8
    return Joined(table, {subtable});
}

struct Judged {
    bool pairwise;
    std::vector<std::vector<hb_codepoint_t>> ligatures;
};

Judged Judge(hb_tag_t tag, const Bytes& table)
{
    hb_face_t* builder = hb_face_builder_create();
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(table.data()), static_cast<unsigned>(table.size()),
                                     HB_MEMORY_MODE_DUPLICATE, nullptr, nullptr);
    hb_face_builder_add_table(builder, tag, blob);
    hb_blob_destroy(blob);
    hb_blob_t* font = hb_face_reference_blob(builder);
    hb_face_t* face = hb_face_create(font, 0);
    hb_set_t* lookups = hb_set_create();
    hb_set_add(lookups, 0);
    hb_set_t* none = hb_set_create();
    hb_set_t* glyphs = hb_set_create();
    for (const unsigned glyph : {kF, kI, kL})
        hb_set_add(glyphs, glyph);
    const bool substitution = tag == HB_TAG('G', 'S', 'U', 'B');
    const PairwiseShaping shaping = CheckPairwiseShaping(face, substitution ? lookups : none, substitution ? none : lookups, glyphs);
    hb_set_destroy(glyphs);
    hb_set_destroy(none);
    hb_set_destroy(lookups);
    hb_face_destroy(face);
    hb_blob_destroy(font);
    hb_face_destroy(builder);
    return {shaping.pairwise, shaping.ligatures};
}

TEST(OpenTypeLookups, PairwiseOnlyWhenNoLookupLooksBeyondAPairOfTheGlyphs)
{
    const hb_tag_t gsub = HB_TAG('G', 'S', 'U', 'B');
    const hb_tag_t gpos = HB_TAG('G', 'P', 'O', 'S');
    Bytes truncated = LayoutTable(1, SingleSubstitution({kOther}));
    truncated.resize(truncated.size() - 3);
    const struct {
        const char* what;
        hb_tag_t tag;
        Bytes table;
        Judged expected;
    } cases[] = {
        {"a substitution of other glyphs", gsub, LayoutTable(1, SingleSubstitution({kOther})), {true, {}}},
        {"a substitution of one of the glyphs", gsub, LayoutTable(1, SingleSubstitution({kOther, kI})), {false, {}}},
        {"ligatures: only those of the glyphs alone are listed", gsub,
         LayoutTable(4, Ligatures(kF, {{kI}, {kOther}, {kF, kL}, {kI, kOther}})),
         {true, {{kF, kI}, {kF, kF, kL}}}},
        {"a chained context whose look-ahead is another glyph", gsub,
         LayoutTable(6, ChainedContext({kF}, {kI}, {kOther})), {true, {}}},
        {"a chained context all of the glyphs", gsub, LayoutTable(6, ChainedContext({kF}, {kI}, {kL})), {false, {}}},
        {"a class context behind which only another glyph's class may stand", gsub,
         LayoutTable(6, ClassChainedContext(1)), {true, {}}},
        {"a class context behind which the glyphs' class may stand", gsub, LayoutTable(6, ClassChainedContext(0)),
         {false, {}}},
        {"an extension around a substitution of other glyphs", gsub,
         LayoutTable(7, Extension(1, SingleSubstitution({kOther}))), {true, {}}},
        {"an extension around a substitution of the glyphs", gsub,
         LayoutTable(7, Extension(1, SingleSubstitution({kL}))), {false, {}}},
        {"a table cut short", gsub, truncated, {false, {}}},
        {"kerning of the first glyph's advance", gpos, LayoutTable(2, PairAdjustment(0x0004, 0)), {true, {}}},
        {"kerning that moves the second glyph's advance", gpos, LayoutTable(2, PairAdjustment(0x0004, 0x0004)),
         {false, {}}},
        {"a positioning context of the glyphs", gpos, LayoutTable(8, ChainedContext({}, {kF, kI}, {})), {false, {}}},
        {"a mark attached to one of the glyphs", gpos, LayoutTable(4, MarkAttachment({kI})), {false, {}}},
        {"a mark attached to another glyph", gpos, LayoutTable(4, MarkAttachment({kOther})), {true, {}}},
    };
    for (const auto& c : cases) {
        const Judged judged = Judge(c.tag, c.table);
        EXPECT_EQ(judged.pairwise, c.expected.pairwise) << c.what;
        EXPECT_EQ(judged.ligatures, c.expected.ligatures) << c.what;
    }
}

}  // namespace
