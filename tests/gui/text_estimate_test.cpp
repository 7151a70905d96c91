// The estimate of a text's size from cached glyphs: the height of its lines, empty ones counted
// as the toolkit counts them (as high as the line before the first of them), however many come
// in a row; and a text that only exact measuring can size is told as such at once.
#include <gtest/gtest.h>

#include <string>

#include "TextMetrics.h"

namespace {

constexpr int kEmptyLine = 7;

// 'a' is short and narrow, 'B' tall and wide, every other character as 'a'.
const TextMetrics::Glyph* GlyphOf(char32_t c)
{
    static const TextMetrics::Glyph kShort{5 * 16, 10};  // advances in sixteenths of a pixel
    static const TextMetrics::Glyph kTall{9 * 16, 20};
    return c == 'B' ? &kTall : &kShort;
}

TEST(TextEstimate, EmptyLinesInRunsTakeTheHeightOfTheLineBeforeTheFirst)
{
    const struct {
        const char* what;
        std::string text;
        double width;
        int height;
    } cases[] = {
        {"empty text", "", 0, kEmptyLine},
        {"line feeds only", "\n\n\n", 0, 4 * kEmptyLine},
        {"65,535 line feeds", std::string(65535, '\n'), 0, 65536 * kEmptyLine},
        {"a run after a tall line", "B\n\n\na", 9, 20 + 20 + 20 + 10},
        {"the first empty line fixes the height of all", "a\n\nB\n\n\n", 9, 10 + 10 + 20 + 10 + 10 + 10},
        {"a run after a line of several characters", "aB\n" + std::string(1000, '\n') + "aa", 14, 20 + 1000 * 20 + 10},
        {"line feeds then text", "\n\naaa", 15, kEmptyLine + kEmptyLine + 10},
        {"runs between lines", "a\n\nB\n\n\nBa\n", 14, 10 + 10 + 20 + 10 + 10 + 20 + 10},
    };
    for (const auto& c : cases) {
        const auto estimate = EstimateTextWith(GlyphOf, kEmptyLine, reinterpret_cast<const unsigned char*>(c.text.data()),
                                               c.text.size());
        ASSERT_TRUE(estimate.has_value()) << c.what;
        EXPECT_FALSE(estimate->exactOnly) << c.what;
        EXPECT_EQ(estimate->width, c.width) << c.what;
        EXPECT_EQ(estimate->height, c.height) << c.what;
    }
}

// A tab or another control character anywhere makes the text one to measure exactly, even
// where a glyph the estimate has none for comes after it.
TEST(TextEstimate, ControlCharactersLeaveTheTextToExactMeasuring)
{
    const auto knowsLettersOnly = [](char32_t c) { return c == '?' ? nullptr : GlyphOf(c); };
    for (const std::string text : {"\t", "a\tb", "\t\n\t\n", "aa\n\n\x01", "B\x7F?", "a\r\nb"}) {
        const auto estimate = EstimateTextWith(knowsLettersOnly, kEmptyLine,
                                               reinterpret_cast<const unsigned char*>(text.data()), text.size());
        ASSERT_TRUE(estimate.has_value()) << text;
        EXPECT_TRUE(estimate->exactOnly) << text;
    }
}

}  // namespace

// The quick decoding of three-byte characters agrees with the general decoder on every lead byte
// from E0 to EF and every pair of bytes after it: where it decodes, the same character.
TEST(TextEstimate, ThreeByteCharactersDecodeAsTheGeneralDecoderDoes)
{
    for (unsigned lead = 0xE0; lead <= 0xEF; ++lead) {
        for (unsigned second = 0; second < 0x100; ++second) {
            for (unsigned third = 0; third < 0x100; ++third) {
                const unsigned char bytes[] = {static_cast<unsigned char>(lead), static_cast<unsigned char>(second),
                                               static_cast<unsigned char>(third)};
                std::size_t next = 0;
                const char32_t general = NextCodePoint(bytes, 3, next);
                const char32_t quick = ThreeByteCharacterAt(bytes, 3, 0);
                if (quick != 0) {
                    ASSERT_EQ(quick, general) << std::hex << lead << ' ' << second << ' ' << third;
                    ASSERT_EQ(next, 3u) << std::hex << lead << ' ' << second << ' ' << third;
                }
            }
        }
        const unsigned char cut[] = {static_cast<unsigned char>(lead), 0x80};
        EXPECT_EQ(ThreeByteCharacterAt(cut, 2, 0), 0u) << "a sequence cut short";
    }
}
