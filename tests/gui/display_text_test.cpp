// Stored bytes as the grid shows them: every byte that is no UTF-8 shows as U+FFFD, never a
// blank cell; a UTF-8 name cut inside its last character stays UTF-8.
#include <gtest/gtest.h>

#include "DisplayText.h"
#include "ViewerHarness.h"

namespace {

TEST(DisplayText, EachBadByteShowsAsReplacement)
{
    const struct {
        const char* what;
        std::string bytes;
        const wchar_t* shown;
    } cases[] = {
        {"valid", "a\xE7\x9F\xB3", L"a\u77F3"},
        // The text layout refuses an encoded surrogate and draws nothing of the whole cell.
        {"lone surrogate", "x\xED\xA0\x80y", L"x\uFFFD\uFFFD\uFFFDy"},
        {"surrogate pair encoded apart", "\xED\xA0\xBD\xED\xB8\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut at the end", "ab\xE7\x9F", L"ab\uFFFD\uFFFD"},
        {"replacement character itself", "\xEF\xBF\xBD", L"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextFromUtf8(c.bytes), wxString(c.shown)) << c.what;
}

TEST(DisplayText, NameCutInsideItsLastCharacterStaysUtf8)
{
    std::string name;
    wxString shown;
    while (name.size() + 3 <= 63) {
        name += "\xE7\x9F\xB3";  // 石
        shown += wxUniChar(0x77F3);
    }
    // 64 bytes each; read as GB18030 they would be a line of other characters altogether.
    EXPECT_EQ(ColumnLabelFromBytes(name + "\xE7"), shown + wxUniChar(0xFFFD));
    EXPECT_EQ(ColumnLabelFromBytes(name.substr(0, 60) + "ab\xE7\x9F"), shown.Left(20) + "ab" + wxUniChar(0xFFFD));
}

class ShownText : public ViewerTest {};

TEST_F(ShownText, BadBytesInCellsAndNamesOfALoadedTable)
{
    std::string name;
    while (name.size() + 3 <= 63)
        name += "\xE7\x9F\xB3";
    name += "\xE7";  // 64 bytes, the last character cut by the name field
    Load(Write("bad.qrb", TableBytes::Fixed().Column(name, ColumnTypeText).Row(1).Text("\xED\xA0\x80")));
    ASSERT_EQ(Grid().GetNumberCols(), 2);
    EXPECT_EQ(Grid().GetCellValue(0, 1), wxString(L"\uFFFD\uFFFD\uFFFD"));
    EXPECT_EQ(Grid().GetColLabelValue(1).Last(), wxUniChar(0xFFFD));
    EXPECT_EQ(Grid().GetColLabelValue(1).length(), 22u);
}

}  // namespace
