// Number texts of cells: unsigned decimal, and reals exactly as the C library's "%f" prints the
// widened double, with '.' whatever LC_NUMERIC says.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CellText.h"
#include "TableBytes.h"
#include "TableDecoder.h"

namespace {

float FloatFromBits(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string PrintfText(float value)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "%f", static_cast<double>(value));
    return buffer;
}

TEST(UnsignedText, WritesTheFullUnsignedRange)
{
    const struct {
        std::uint32_t value;
        const char* text;
    } cases[] = {
        {0u, "0"}, {7u, "7"}, {2147483647u, "2147483647"}, {2147483648u, "2147483648"}, {4294967295u, "4294967295"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnsignedText(c.value), c.text) << c.value;
}

TEST(RealText, MatchesPrintfOfTheWidenedDouble)
{
    const std::uint32_t bitPatterns[] = {
        0x3FC00000u,  // 1.5
        0x80000000u,  // -0.0
        0x00000000u,  // 0.0
        0x3DCCCCCDu,  // 0.1f, not exactly 0.1
        0x3F800001u,  // the float just above 1
        0x350637BDu,  // ~5e-7, next to a rounding boundary of the sixth decimal
        0x00000001u,  // smallest subnormal
        0x80000001u,  // its negative
        0x00800000u,  // FLT_MIN
        0x4B800001u,  // 16777218, beyond the contiguous integers
        0x4F800000u,  // 4294967296
        0x60AD78ECu,  // 1e20
        0x7F7FFFFFu,  // FLT_MAX: 39 integer digits
        0xFF7FFFFFu,  // -FLT_MAX: the longest text
        0x7F800000u,  // +inf
        0xFF800000u,  // -inf
        0x7FC00000u,  // quiet NaN
        0xFFC00000u,  // NaN with the sign bit
        0x7F800001u,  // signalling NaN
        0x7FC12345u,  // NaN with a payload
    };
    for (const std::uint32_t bits : bitPatterns) {
        const float value = FloatFromBits(bits);
        EXPECT_EQ(RealText(value), PrintfText(value)) << std::hex << bits;
    }
    EXPECT_EQ(RealText(1.5f), "1.500000");
    EXPECT_EQ(RealText(-0.0f), "-0.000000");
}

TEST(RealText, MatchesPrintfAcrossTheRangeAndOnTies)
{
    // A sweep over every sign, exponent and many mantissas, both sides of the 64-bit limit of
    // the quick path; then odd multiples of 1/128, whose six-decimal texts end in an exact tie.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 65521) {
        const float value = FloatFromBits(static_cast<std::uint32_t>(bits));
        ASSERT_EQ(RealText(value), PrintfText(value)) << std::hex << bits;
    }
    for (int j = -4001; j <= 4001; j += 2) {
        const float value = static_cast<float>(j) / 128.0f;
        ASSERT_EQ(RealText(value), PrintfText(value)) << j;
    }
    for (const float value : {-1e-9f, 1.8e13f, 1.9e13f, 4294967295.0f, 999999.9999f})
        EXPECT_EQ(RealText(value), PrintfText(value)) << value;
}

TEST(LoadReal, ReadsLittleEndianBytes)
{
    const unsigned char bytes[] = {0x00, 0x00, 0xC0, 0x3F};
    EXPECT_EQ(LoadReal(bytes), 1.5f);
}

// Switches LC_NUMERIC to a locale with a decimal comma for one scope: an installed one, or
// else one compiled from the C library's locale sources (Debian's "locales") into a folder of
// the test's own, which LOCPATH points the C library to.
class CommaDecimalLocale {
public:
    CommaDecimalLocale() : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    {
        if (TryInstalled() || TryCompiled())
            return;
        std::setlocale(LC_NUMERIC, m_previous.c_str());
    }
    ~CommaDecimalLocale()
    {
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        if (!m_compiledIn.empty())
            std::filesystem::remove_all(m_compiledIn);
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool Active() const { return m_active; }

private:
    bool TryInstalled()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
                return m_active = true;
        }
        return false;
    }

    bool TryCompiled()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "qrb-locale-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return false;
        m_compiledIn = folder;
        const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return false;
        setenv("LOCPATH", folder.c_str(), 1);
        const bool set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        unsetenv("LOCPATH");
        return m_active = set && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }

    std::string m_previous;
    std::string m_compiledIn;
    bool m_active = false;
};

TEST(RealText, KeepsThePointUnderACommaLocale)
{
    const CommaDecimalLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no locale with a decimal comma, and localedef (Debian's locales) could not make one";
    ASSERT_EQ(PrintfText(1.5f), "1,500000");  // the C library does follow the locale

    EXPECT_EQ(RealText(1.5f), "1.500000");
    const std::vector<unsigned char> bytes = TableBytes::Compact().Column("Rate", 4).Row(1).Real(1.5f).Bytes();
    EXPECT_EQ(DecodeTable(bytes.data(), bytes.size()).CellText(0, 0), "1.500000");
}

}  // namespace
