// Find in cells: which cells a text matches (case, whole words, numbers, undecodable bytes,
// edits), the order of the search with its wrap, and the command through the find window's
// events, F3 and Shift+F3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <wx/fdrepdlg.h>
#include <wx/radiobox.h>

#include "CellFinder.h"
#include "DisplayText.h"
#include "FindCopyTable.h"
#include "TableDecoder.h"
#include "TableGridModel.h"
#include "ViewerHarness.h"

namespace {

// `operator==` lets `EXPECT_EQ` compare a found cell with the expected one.
struct Cell {
    int row;
    int col;
    bool operator==(const Cell& other) const { return row == other.row && col == other.col; }
};

// `from` is the cursor, and (-1,-1) means there is none. `ordinal` is the found cell's 1-based
// place among all `total` matches in row-major order. Both are 0 when `found` is empty.
struct FindCase {
    const char* what;
    const wchar_t* text;
    FindOptions options;
    Cell from;
    bool forward;
    std::optional<Cell> found;
    std::size_t ordinal;
    std::size_t total;
};

// The fields are matchCase then wholeWord, the order `kMatchCase{true, false}` uses.
constexpr FindOptions kAnyCase{};
constexpr FindOptions kMatchCase{true, false};
constexpr FindOptions kWholeWord{false, true};

class CellFinderTest : public testing::Test {
protected:
    // `m_bytes` is declared before `m_model` and members initialise in declaration order, so the
    // bytes exist when the model is decoded from them.
    CellFinderTest() : m_bytes(FindCopyTable().Bytes()), m_model(DecodeTable(m_bytes.data(), m_bytes.size())) {}

    void Check(const FindCase& c)
    {
        // Searches from the case's start cell in its direction, with a matcher built from the
        // case's text and options.
        const auto found = FindCell(m_model, TextMatcher(c.text, c.options), c.from.row, c.from.col, c.forward);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.what;
        if (!found)
            return;
        EXPECT_EQ((Cell{found->row, found->col}), *c.found) << c.what << ": found " << found->row << "," << found->col;
        EXPECT_EQ(found->ordinal, c.ordinal) << c.what;
        EXPECT_EQ(found->total, c.total) << c.what;
    }

    std::vector<unsigned char> m_bytes;
    TableGridModel m_model;
};

TEST_F(CellFinderTest, MatchesTheShownTextsInRowMajorOrderAndWrapsOnce)
{
    // Ignoring case, "sword" matches (0,1), (2,1) and (3,1), so `total` is 3. The start cell
    // itself is skipped and only checked last after the wrap, which is why a sole match at the
    // cursor is found again. For example, "10" from (0,3) skips (0,3), its own match and the 2nd,
    // then finds (1,0) "102" as the 3rd of 7.
    const FindCase cases[] = {
        {"any case, from the first cell", L"sword", kAnyCase, {0, 0}, true, Cell{0, 1}, 1, 3},
        {"the next one after the cursor", L"sword", kAnyCase, {0, 1}, true, Cell{2, 1}, 2, 3},
        {"after the last, wraps to the first", L"sword", kAnyCase, {3, 1}, true, Cell{0, 1}, 1, 3},
        {"backwards", L"sword", kAnyCase, {2, 1}, false, Cell{0, 1}, 1, 3},
        {"backwards before the first, wraps to the last", L"sword", kAnyCase, {0, 1}, false, Cell{3, 1}, 3, 3},
        {"no cursor forwards starts at the top", L"sword", kAnyCase, {-1, -1}, true, Cell{0, 1}, 1, 3},
        {"no cursor backwards starts at the bottom", L"sword", kAnyCase, {-1, -1}, false, Cell{3, 1}, 3, 3},
        {"the only match is the cursor's cell: found again", L"swordfish", kAnyCase, {3, 1}, true, Cell{3, 1}, 1, 1},
        {"match case, capital", L"Sword", kMatchCase, {0, 0}, true, Cell{0, 1}, 1, 2},
        {"match case, small", L"sword", kMatchCase, {0, 0}, true, Cell{3, 1}, 1, 1},
        {"whole word leaves out swordfish", L"sword", kWholeWord, {2, 1}, true, Cell{0, 1}, 1, 2},
        {"both flags", L"Iron", FindOptions{true, true}, {0, 0}, true, Cell{0, 1}, 1, 1},
        {"Chinese", L"冰冻", kAnyCase, {0, 0}, true, Cell{0, 2}, 1, 2},
        {"Chinese whole word: only where punctuation bounds it", L"冰冻", kWholeWord, {0, 0}, true, Cell{1, 2}, 1, 1},
        {"digits in row ids, integers and reals", L"10", kAnyCase, {0, 3}, true, Cell{1, 0}, 3, 7},
        {"a real as shown, six decimals", L"0.05", kAnyCase, {0, 0}, true, Cell{0, 4}, 1, 1},
        {"whole word in a real stops at the point", L"0", kWholeWord, {0, 4}, true, Cell{2, 4}, 2, 2},
        {"a digit inside longer numbers is no whole word", L"4", kWholeWord, {0, 0}, true, std::nullopt, 0, 0},
        {"a tab", L"\t", kAnyCase, {0, 0}, true, Cell{2, 2}, 1, 1},
        {"a line feed and quotes", L"line2 \"q\"", kAnyCase, {0, 0}, true, Cell{3, 2}, 1, 1},
        {"text after a byte that is not UTF-8", L"ABC", kAnyCase, {0, 0}, true, Cell{4, 1}, 1, 1},
        {"that byte shows as U+FFFD", L"\uFFFDa", kAnyCase, {0, 0}, true, Cell{4, 1}, 1, 1},
        {"case outside ASCII", L"ÉPÉE", kAnyCase, {0, 0}, true, Cell{4, 2}, 1, 1},
        {"case outside ASCII matters when asked", L"ÉPÉE", kMatchCase, {0, 0}, true, std::nullopt, 0, 0},
        {"markup characters are plain text", L"<b>&", kAnyCase, {0, 0}, true, Cell{4, 2}, 1, 1},
        {"no match", L"没有这个值", kAnyCase, {2, 2}, true, std::nullopt, 0, 0},
        {"empty text finds nothing", L"", kAnyCase, {0, 0}, true, std::nullopt, 0, 0},
    };
    // Each case runs on the same unedited model.
    for (const FindCase& c : cases)
        Check(c);
}

TEST_F(CellFinderTest, EditsAreSearchedInsteadOfTheFileText)
{
    m_model.SetValue(0, 1, "Iron Axe");       // a match taken away
    m_model.SetValue(1, 1, "Sword Two");      // a match added in a text column
    m_model.SetValue(2, 3, "Broken sword");   // and in an integer column, which no letter could match before
    // With the edits, the matches for "sword" are (1,1), (2,1), (2,3) and (3,1): one taken away
    // and two added to the file's three gives a `total` of 4.
    const FindCase cases[] = {
        {"edits counted, the file text not", L"sword", kAnyCase, {0, 0}, true, Cell{1, 1}, 1, 4},
        {"an edit in an integer column", L"broken", kAnyCase, {0, 0}, true, Cell{2, 3}, 1, 1},
        {"the replaced text is gone", L"Iron Sword", kAnyCase, {0, 0}, true, std::nullopt, 0, 0},
        {"the replaced number is gone", L"3", kWholeWord, {0, 0}, true, std::nullopt, 0, 0},
    };
    for (const FindCase& c : cases)
        Check(c);
}

// The search over the bytes agrees with matching every cell's shown text one by one.
TEST_F(CellFinderTest, AgreesWithMatchingEachShownText)
{
    // An edit, so the comparison also covers a cell whose shown text is not the file's.
    m_model.SetValue(4, 4, "7.5");
    // The reference reads each cell as the grid shows it, edits included.
    const auto textOf = [this](int row, int col) { return m_model.GetValue(row, col); };
    const wchar_t* texts[] = {L"i", L"I", L"o", L"0", L"00", L".", L"-", L"1", L"5", L"r", L"冻", L"\"", L" ", L"n", L"f",
                              L"inf", L"é", L"É", L"\uFFFD", L"a", L"7"};
    for (const wchar_t* text : texts) {
        for (const FindOptions options : {kAnyCase, kMatchCase, kWholeWord, FindOptions{true, true}}) {
            const TextMatcher matcher(text, options);
            for (const bool forward : {true, false}) {
                // The model search and a plain loop over the 5×5 shown texts, both starting from
                // (1,2), must agree on the cell, its place and the count.
                const auto fast = FindCell(m_model, matcher, 1, 2, forward);
                const auto slow = FindCellIn(5, 5, textOf, matcher, 1, 2, forward);
                ASSERT_EQ(fast.has_value(), slow.has_value()) << wxString(text) << " " << options.matchCase << options.wholeWord;
                if (!fast)
                    continue;
                EXPECT_EQ(fast->row, slow->row) << wxString(text);
                EXPECT_EQ(fast->col, slow->col) << wxString(text);
                EXPECT_EQ(fast->total, slow->total) << wxString(text);
                EXPECT_EQ(fast->ordinal, slow->ordinal) << wxString(text);
            }
        }
    }
}

// Matching the stored bytes agrees with matching the text the grid makes of them, for texts of
// letters with and without case, Chinese, punctuation, and bytes that are not UTF-8 around and
// inside words.
TEST(TextMatcherBytes, AgreeWithTheShownText)
{
    // The pieces are joined at random, so stray and cut bytes can fall next to whole characters,
    // word characters and punctuation on either side.
    const std::vector<std::string> pieces = {"a", "A", "b", "\xC3\xA9", "\xC3\x89", "\xE5\x86\xB0", " ", ",", "_", "1",
                                             ".", "\xFF", "\x80", "\xE5\x86", "\xEF\xBC\x8C"};
    const wxString needles[] = {L"a", L"ab", L"A b", L"é", L"É", L"冰", L"a冰", L"1.", L"_a", L",", L"\uFFFD", L"\uFFFDa",
                                L"aé", L"b1"};
    // A fixed seed, so a failing text can be rebuilt.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 8);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        for (int k = length(random); k > 0; --k)
            bytes += pieces[piece(random)];
        // The text as the grid shows it, which the byte matcher must agree with.
        const wxString shown = TextFromUtf8(bytes);
        for (const wxString& needle : needles) {
            for (const FindOptions options : {kAnyCase, kMatchCase, kWholeWord, FindOptions{true, true}}) {
                const TextMatcher matcher(needle, options);
                const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
                // Matching straight on the stored bytes must give the same answer as matching the
                // decoded text, for every needle and every option.
                ASSERT_EQ(matcher.MatchesStoredText(data, bytes.size()), matcher.Matches(shown))
                    << "text " << testing::PrintToString(bytes) << " needle " << needle.utf8_string() << " case "
                    << options.matchCase << " word " << options.wholeWord;
            }
        }
    }
}

// Random tables with edits: the search over the bytes finds the same cell, place and count as
// matching every shown text one by one, from every start and both ways.
TEST(CellFinderRandom, AgreesWithMatchingEveryShownText)
{
    const std::vector<std::string> pieces = {"a", "B", "\xE5\x86\xB0", " ", "1", "0", ".", "\xFF", "_"};
    std::mt19937 random(1213);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::uniform_int_distribution<int> small(0, 4);
    std::uniform_int_distribution<std::uint32_t> number(0, 120);
    const auto text = [&] {
        std::string bytes;
        for (int k = small(random); k > 0; --k)
            bytes += pieces[piece(random)];
        return bytes;
    };
    const wxString needles[] = {L"a", L"b", L"1", L"10", L"0.5", L"冰", L"_", L"\uFFFD", L"a b", L"."};
    for (int round = 0; round < 20; ++round) {
        TableBytes table = TableBytes::Compact();
        table.Column("T", ColumnTypeText).Column("N", ColumnTypeNumber).Column("R", ColumnTypeReal).Column("U", ColumnTypeText);
        // An odd row count from 1 to 9.
        const int rows = 1 + small(random) * 2;
        for (int row = 0; row < rows; ++row)
            table.Row(number(random)).Text(text()).U32(number(random)).Real(static_cast<float>(number(random)) / 4).Text(text());
        const std::vector<unsigned char> bytes = table.Bytes();
        TableGridModel model(DecodeTable(bytes.data(), bytes.size()));
        // Up to four edits at random cells. A cell can be edited twice, and any column can receive
        // any text.
        for (int edits = small(random); edits > 0; --edits)
            model.SetValue(static_cast<int>(number(random)) % rows, static_cast<int>(number(random)) % 5, wxString::FromUTF8(text()));
        const auto textOf = [&model](int row, int col) { return model.GetValue(row, col); };
        for (const wxString& needle : needles) {
            for (const FindOptions options : {kAnyCase, kMatchCase, kWholeWord}) {
                const TextMatcher matcher(needle, options);
                // `from` = -1 means no cursor. After that, every cell is a start, in row-major
                // order: row `from / 5`, column `from % 5`.
                for (int from = -1; from < rows * 5; ++from) {
                    for (const bool forward : {true, false}) {
                        const int fromRow = from < 0 ? -1 : from / 5;
                        const int fromCol = from < 0 ? -1 : from % 5;
                        const auto fast = FindCell(model, matcher, fromRow, fromCol, forward);
                        const auto slow = FindCellIn(rows, 5, textOf, matcher, fromRow, fromCol, forward);
                        ASSERT_EQ(fast.has_value(), slow.has_value()) << needle.utf8_string() << " round " << round;
                        if (!fast)
                            continue;
                        // Cell, place and count are compared at once, so one message reports the
                        // start and direction.
                        ASSERT_EQ(std::make_tuple(fast->row, fast->col, fast->ordinal, fast->total),
                                  std::make_tuple(slow->row, slow->col, slow->ordinal, slow->total))
                            << needle.utf8_string() << " round " << round << " from " << from << " forward " << forward;
                    }
                }
            }
        }
    }
}

// The command on the main window: the find window's events, F3 and Shift+F3.
class FindCommand : public ViewerTest {
protected:
    // The find tests use the same five-row table, with the cursor on the top-left cell.
    void SetUp() override
    {
        ViewerTest::SetUp();
        Load(Write("find.ext", FindCopyTable()));
        ASSERT_EQ(Grid().GetNumberRows(), 5);
        Grid().SetGridCursor(0, 0);
    }

    // Closes a find window the test left open, then checks it is gone, so no window outlives its
    // test.
    void TearDown() override
    {
        if (Frame().FindDialog())
            SendDialogEvent(wxEVT_FIND_CLOSE, "", 0);
        EXPECT_EQ(Frame().FindDialog(), nullptr);
    }

    // What the find window sends its owner when a button is pressed.
    static void SendDialogEvent(wxEventType type, const wxString& text, int flags)
    {
        // Carries the dialog's id and sets the dialog as the event's source, as the real window's
        // events would.
        wxFindDialogEvent event(type, Frame().FindDialog()->GetId());
        event.SetEventObject(Frame().FindDialog());
        event.SetFindString(text);
        event.SetFlags(flags);
        Frame().GetEventHandler()->ProcessEvent(event);
    }

    static Cell Cursor() { return Cell{Grid().GetGridCursorRow(), Grid().GetGridCursorCol()}; }

    // Every text a window and its children show (radio buttons included).
    static void CollectTexts(wxWindow& window, std::vector<std::string>& texts)
    {
        // The search recurses into every descendant. A radio box adds each of its item texts as
        // well as its own label.
        for (wxWindow* child : window.GetChildren()) {
            if (auto* box = dynamic_cast<wxRadioBox*>(child)) {
                for (unsigned k = 0; k < box->GetCount(); ++k)
                    texts.push_back(Utf8(box->GetString(k)));
            }
            if (auto* control = dynamic_cast<wxControl*>(child))
                texts.push_back(Utf8(control->GetLabelText()));
            CollectTexts(*child, texts);
        }
    }
    static std::string Title() { return Utf8(Frame().FindDialog()->GetTitle()); }
};

TEST_F(FindCommand, TheFindWindowMovesTheCursorAndCountsTheMatches)
{
    // `wxID_FIND` opens the window without searching. Its title has no count yet.
    SendCommand(wxID_FIND);
    ASSERT_NE(Frame().FindDialog(), nullptr);
    EXPECT_TRUE(Frame().FindDialog()->IsShown());
    EXPECT_EQ(Title(), "查找");
    // Chinese like the rest of the window, although the toolkit brings no Chinese texts here.
    std::vector<std::string> texts;
    CollectTexts(*Frame().FindDialog(), texts);
    for (const char* chinese : {"查找内容:", "全字匹配", "区分大小写", "方向", "向上", "向下", "查找下一个", "关闭"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), chinese), texts.end()) << chinese;
    // Any Latin letter in any label fails, since each text is checked byte by byte.
    for (const std::string& text : texts)
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
            << text;

    // Each step starts from where the last one left the cursor. Flags without `wxFR_DOWN` search
    // upwards. From (0,1) that wraps to (3,1), the 3rd of 3. Match case from (3,1) wraps forward
    // to (0,1), the 1st of 2.
    struct {
        const char* what;
        wxEventType type;
        const wchar_t* text;
        int flags;
        Cell cursor;
        const char* title;
    } const steps[] = {
        {"find", wxEVT_FIND, L"sword", wxFR_DOWN, {0, 1}, "查找 - 1/3"},
        {"find next", wxEVT_FIND_NEXT, L"sword", wxFR_DOWN, {2, 1}, "查找 - 2/3"},
        {"find next again", wxEVT_FIND_NEXT, L"sword", wxFR_DOWN, {3, 1}, "查找 - 3/3"},
        {"wraps", wxEVT_FIND_NEXT, L"sword", wxFR_DOWN, {0, 1}, "查找 - 1/3"},
        {"up wraps to the last", wxEVT_FIND_NEXT, L"sword", 0, {3, 1}, "查找 - 3/3"},
        {"match case", wxEVT_FIND, L"Sword", wxFR_DOWN | wxFR_MATCHCASE, {0, 1}, "查找 - 1/2"},
        {"whole word", wxEVT_FIND, L"sword", wxFR_DOWN | wxFR_WHOLEWORD, {2, 1}, "查找 - 2/2"},
        {"no match leaves the cursor", wxEVT_FIND, L"没有这个值", wxFR_DOWN, {2, 1}, "查找 - 未找到"},
    };
    for (const auto& step : steps) {
        SendDialogEvent(step.type, step.text, step.flags);
        EXPECT_EQ(Cursor(), step.cursor) << step.what;
        EXPECT_EQ(Title(), step.title) << step.what;
        EXPECT_TRUE(Frame().FindDialog()->IsShown()) << step.what;
    }
    // The last found cell, (2,1), must have been scrolled so at least part of it is visible.
    EXPECT_TRUE(Grid().IsVisible(2, 1, false));
}

TEST_F(FindCommand, F3AndShiftF3SearchAgainForTheWindowsText)
{
    // F3 and Shift+F3 use the text and direction the window last searched with.
    SendCommand(wxID_FIND);
    SendDialogEvent(wxEVT_FIND, L"冰冻", wxFR_DOWN);
    EXPECT_EQ(Cursor(), (Cell{0, 2}));
    SendCommand(ID_FINDNEXT);
    EXPECT_EQ(Cursor(), (Cell{1, 2}));
    EXPECT_EQ(Title(), "查找 - 2/2");
    SendCommand(ID_FINDPREVIOUS);
    EXPECT_EQ(Cursor(), (Cell{0, 2}));
    EXPECT_EQ(Title(), "查找 - 1/2");

    // Closed, the window's text stays for F3.
    SendDialogEvent(wxEVT_FIND_CLOSE, "", 0);
    EXPECT_EQ(Frame().FindDialog(), nullptr);
    // From (0,2), F3 finds (1,2) again with the remembered text even though the window is gone.
    SendCommand(ID_FINDNEXT);
    EXPECT_EQ(Cursor(), (Cell{1, 2}));
}

TEST_F(FindCommand, TypedEditsAreFound)
{
    // An edit typed into an integer column must be found like any text.
    Grid().SetCellValue(4, 3, "找到我");
    SendCommand(wxID_FIND);
    SendDialogEvent(wxEVT_FIND, L"找到", wxFR_DOWN);
    EXPECT_EQ(Cursor(), (Cell{4, 3}));
    EXPECT_EQ(Title(), "查找 - 1/1");
}

}  // namespace
