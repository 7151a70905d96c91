// The quick UTF-8 check against its definition: decode with NextCodePoint and find no U+FFFD
// that took fewer than its three bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Random.h"
#include "Utf8.h"

namespace {

bool DecodesCleanly(const unsigned char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size;) {
        const std::size_t start = i;
        if (NextCodePoint(text, size, i) == kReplacementCharacter && i - start != 3)
            return false;
    }
    return true;
}

}  // namespace

TEST(IsValidUtf8, AgreesWithDecodingOnEverySequenceOfUpToThreeBytes)
{
    for (std::uint32_t value = 0; value < (1u << 24); ++value) {
        const unsigned char bytes[3] = {static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 8),
                                        static_cast<unsigned char>(value)};
        // Every length, so that sequences cut short at the end are seen too.
        for (std::size_t size = value < 256 ? 1 : value < 65536 ? 2 : 3; size <= 3; ++size) {
            const unsigned char* start = bytes + 3 - size;
            ASSERT_EQ(IsValidUtf8(start, size), DecodesCleanly(start, size)) << std::hex << value << " " << size;
        }
    }
}

TEST(IsValidUtf8, AgreesWithDecodingOnLongerTexts)
{
    // Runs of ASCII (the eight-byte steps), Chinese, four-byte forms and stray bytes, mixed.
    const std::vector<std::vector<unsigned char>> pieces = {
        {'a'}, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, {0xE4, 0xB8, 0xAD}, {0xF0, 0x9F, 0x98, 0x80},
        {0xF4, 0x90, 0x80, 0x80}, {0xED, 0xA0, 0x80}, {0xC0, 0xAF}, {0xEF, 0xBF, 0xBD}, {0x80}, {0xE4, 0xB8}, {0xFF},
    };
    Random random(7);
    for (int round = 0; round < 200000; ++round) {
        std::vector<unsigned char> text;
        const std::uint32_t count = random.Between(0, 12);
        for (std::uint32_t k = 0; k < count; ++k) {
            const auto& piece = pieces[random.Between(0, static_cast<std::uint32_t>(pieces.size() - 1))];
            text.insert(text.end(), piece.begin(), piece.end());
        }
        ASSERT_EQ(IsValidUtf8(text.data(), text.size()), DecodesCleanly(text.data(), text.size())) << round;
    }
}
