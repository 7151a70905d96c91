// Widths summed from pairs of characters equal what the toolkit measures, text by text, in the
// grid's cell and label fonts: every printable ASCII character and pair, kerned and ligature
// letters, the game's labels and codes, Chinese names and descriptions with punctuation and
// numbers; and the texts a wide table is made of are summed, not left to the toolkit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dcclient.h>

#include "PairWidths.h"
#include "Random.h"
#include "SampleText.h"
#include "Utf8.h"
#include "ViewerHarness.h"

namespace {

class PairWidthsTest : public ViewerTest {
protected:
    struct Font {
        const char* name;
        wxFont font;
    };
    std::vector<Font> Fonts() const
    {
        return {{"cell font", Grid().GetDefaultCellFont()}, {"label font", Grid().GetLabelFont()}};
    }
};

// Texts of letters that fonts kern or join, digits and signs, from a fixed seed.
std::vector<std::string> KerningTexts()
{
    const std::string letters = "AVWTYLPFo.,il1 fjr_0123456789-+'\"aeyvw";
    Random random(7);
    std::vector<std::string> texts;
    for (int k = 0; k < 400; ++k) {
        std::string text;
        const std::uint32_t length = random.Between(1, 24);
        for (std::uint32_t i = 0; i < length; ++i)
            text += letters[random.Between(0, static_cast<std::uint32_t>(letters.size() - 1))];
        texts.push_back(text);
    }
    return texts;
}

// What a table of the game holds: labels and codes, Chinese names and descriptions.
std::vector<std::string> GameTexts()
{
    std::vector<std::string> texts = {"_NameID", "Count_17", "RefId_3", "IsFlag_40", "Mask_1", "Rate_65534",
                                      "Amount_9", "IconCode_12", "Title_5", "Desc_2"};
    Random random(11);
    for (int k = 0; k < 200; ++k) {
        texts.push_back(CodeText(random));
        texts.push_back(ChineseName(random));
        texts.push_back(Description(random, 1));
    }
    return texts;
}

TEST_F(PairWidthsTest, EverySummedWidthEqualsTheToolkits)
{
    std::vector<std::string> texts = KerningTexts();
    for (char a = 0x20; a < 0x7F; ++a) {
        texts.push_back(std::string(1, a));
        for (char b = 0x20; b < 0x7F; ++b)
            texts.push_back({a, b});
    }
    const std::vector<std::string> game = GameTexts();
    texts.insert(texts.end(), game.begin(), game.end());
    // Left to the toolkit: several lines, controls, Latin with Chinese, other scripts, a
    // space in a Chinese text, ligatures where the font has them.
    for (const char* text : {"a\nb", "tab\there", "Lv.铁矿石", "Boss巨龙", "Текст", "中 文", "中　文", "ｆｕｌｌ", "office", "fi"})
        texts.push_back(text);

    wxClientDC dc(Grid().GetGridWindow());
    for (const Font& font : Fonts()) {
        const auto toolkit = [&](const wxString& text) {
            dc.SetFont(font.font);
            return dc.GetMultiLineTextExtent(text);
        };
        const auto widths = PairWidths::Create(dc, font.font, toolkit);
        ASSERT_TRUE(widths) << font.name << ": the fonts of the window should shape pair by pair";
        for (const std::string& utf8 : texts) {
            const wxString text = wxString::FromUTF8(utf8);
            if (const auto size = widths->Size(text)) {
                EXPECT_EQ(*size, toolkit(text)) << font.name << ": \"" << utf8 << "\"";
            }
        }
        for (const std::string& utf8 : game)
            EXPECT_TRUE(widths->Size(wxString::FromUTF8(utf8))) << font.name << ": \"" << utf8 << "\" left to the toolkit";
        for (const char* refused : {"", "a\nb", "tab\there", "Lv.铁矿石", "Текст", "中 文", "中　文"})
            EXPECT_FALSE(widths->Size(wxString::FromUTF8(refused))) << font.name << ": \"" << refused << "\" summed";
    }
}

}  // namespace
