// Select all and copy: the selection read as blocks, the text a spreadsheet reads back (tabs,
// line feeds, doubled quotes, the bounding rectangle of several blocks, the labels) and the HTML
// table beside it, through the real commands and read back from the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/fdrepdlg.h>

#include "CellsAsText.h"
#include "FindCopyTable.h"
#include "ViewerHarness.h"

namespace {

// Only a tab, line feed, carriage return or quote makes the cell quoted, and quotes inside it are
// doubled. A lone quote therefore becomes four: the opening quote, the doubled one and the closing
// quote. Commas, semicolons and apostrophes stay as they are.
TEST(TabSeparatedCell, QuotesOnlyWhatWouldBreakTheRowsOrColumns)
{
    const struct {
        std::string cell;
        std::string text;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"冰冻 效果", "冰冻 效果"},
        {"a\tb", "\"a\tb\""},
        {"line1\nline2", "\"line1\nline2\""},
        {"cr\r", "\"cr\r\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"it's, fine;", "it's, fine;"},
    };
    for (const auto& c : cases) {
        std::string out;
        // `out` starts empty in each case, so the whole appended text is compared.
        AppendTabSeparatedCell(c.cell, out);
        EXPECT_EQ(out, c.text) << c.cell;
    }
}

TEST(HtmlCell, EscapesMarkupAndKeepsLineBreaks)
{
    std::string out;
    // <, >, & and " become entities. The CR LF pair becomes a single <br>, and the tab is kept as
    // it is.
    AppendHtmlCell("<b>&\"x\"</b>\r\nnext\ttab", out);
    EXPECT_EQ(out, "&lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;<br>next\ttab");
}

// Each test starts with the five-row FindCopyTable loaded, nothing selected and the cursor on the
// top-left cell.
class CopyCommand : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        Load(Write("copy.ext", FindCopyTable()));
        ASSERT_EQ(Grid().GetNumberRows(), 5);
        Grid().ClearSelection();
        Grid().SetGridCursor(0, 0);
    }

    // The true argument adds each block to the selection instead of replacing it. An empty list
    // leaves nothing selected, so the copy falls back to the cursor's cell.
    static void Select(const std::vector<CellBlock>& blocks)
    {
        Grid().ClearSelection();
        for (const CellBlock& block : blocks)
            Grid().SelectBlock(block.top, block.left, block.bottom, block.right, true);
    }

    static std::string ClipboardText()
    {
        // The clipboard is opened for this scope, and the test fails if it could not be.
        // "(nothing)" is returned when no text is there and differs from every expected text.
        wxClipboardLocker locker;
        EXPECT_FALSE(!locker);
        wxTextDataObject data;
        if (!wxTheClipboard->GetData(data))
            return "(nothing)";
        return Utf8(data.GetText());
    }

    static std::string ClipboardHtml()
    {
        wxClipboardLocker locker;
        wxHTMLDataObject data;
        // Checks that HTML is offered before reading it, so a clipboard holding only text gives
        // "(nothing)".
        if (!wxTheClipboard->IsSupported(wxDF_HTML) || !wxTheClipboard->GetData(data))
            return "(nothing)";
        return Utf8(data.GetHTML());
    }
};

TEST_F(CopyCommand, CopiesTheSelectionAsTabSeparatedText)
{
    const struct {
        const char* what;
        std::vector<CellBlock> blocks;  // none: the cursor's cell
        int command;
        std::string text;
    } cases[] = {
        {"the cursor's cell when nothing is selected", {}, wxID_COPY, "101"},
        {"one cell", {{0, 1, 0, 1}}, wxID_COPY, "Iron Sword"},
        {"a block with Chinese, integers and reals", {{0, 1, 1, 4}}, wxID_COPY,
         "Iron Sword\t造成冰冻效果\t10\t0.050000\niron ore\t冰冻, 持续3秒\t205\t1.500000"},
        {"several blocks: their bounding rectangle, the rest empty", {{0, 1, 0, 1}, {2, 3, 2, 3}}, wxID_COPY,
         "Iron Sword\t\t\n\t\t\n\t\t3"},
        {"overlapping blocks", {{0, 0, 1, 1}, {1, 1, 1, 2}}, wxID_COPY, "101\tIron Sword\t\n102\tiron ore\t冰冻, 持续3秒"},
        {"tabs, line feeds and quotes stay in their cells", {{2, 2, 3, 2}}, wxID_COPY,
         "\"a\tb\"\n\"line1\nline2 \"\"q\"\"\""},
        {"a byte that is not UTF-8 as the grid shows it", {{4, 1, 4, 1}}, wxID_COPY, "\xEF\xBF\xBD" "abc"},
        {"with the labels", {{0, 0, 1, 1}}, ID_COPYWITHLABELS, "\t_nRow\tName\n1\t101\tIron Sword\n2\t102\tiron ore"},
        {"with the labels, several blocks", {{0, 1, 0, 1}, {1, 3, 1, 3}}, ID_COPYWITHLABELS,
         "\tName\tDesc\tLevel\n1\tIron Sword\t\t\n2\t\t\t205"},
    };
    // For several blocks, rows and columns span their bounding rectangle. For example, (0,1) and
    // (2,3) give rows 0–2 by columns 1–3, nine cells with only the two corners filled. With
    // labels, the first line is an empty corner plus the column labels, and each row starts with
    // its 1-based row label.
    for (const auto& c : cases) {
        Select(c.blocks);
        SendCommand(c.command);
        EXPECT_EQ(ClipboardText(), c.text) << c.what;
    }
}

TEST_F(CopyCommand, TheSameCellsGoOnTheClipboardAsAnHtmlTable)
{
    // Rows 2–4 and columns 1–2 with labels: a header row of th cells, then each row led by its row
    // label as th.
    Select({{2, 1, 4, 2}});
    SendCommand(ID_COPYWITHLABELS);
    const std::string html = ClipboardHtml();
    EXPECT_NE(html.find("<tr><th></th><th>Name</th><th>Desc</th></tr>"), std::string::npos) << html;
    EXPECT_NE(html.find("<tr><th>3</th><td>Sword of Fire</td><td>a\tb</td></tr>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>line1<br>line2 &quot;q&quot;</td>"), std::string::npos) << html;
    EXPECT_NE(html.find("<td>épée &lt;b&gt;&amp;</td>"), std::string::npos) << html;
}

TEST_F(CopyCommand, SelectAllThenCopyTakesEveryCellAsOneBlock)
{
    SendCommand(wxID_SELECTALL);
    // After select all, the grid's selection must come back as one 5×5 block, not as separate rows
    // or columns.
    const std::vector<CellBlock> blocks = BlocksToCopy(Grid());
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].top, 0);
    EXPECT_EQ(blocks[0].left, 0);
    EXPECT_EQ(blocks[0].bottom, 4);
    EXPECT_EQ(blocks[0].right, 4);
    SendCommand(wxID_COPY);
    const std::string text = ClipboardText();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 + 1);  // four row breaks, one inside a quoted cell
    EXPECT_EQ(text.substr(0, text.find('\n')), "101\tIron Sword\t造成冰冻效果\t10\t0.050000");
    // The undecodable byte is copied as U+FFFD's UTF-8 bytes, which is how the grid shows it.
    EXPECT_EQ(text.substr(text.rfind('\n') + 1), "105\t\xEF\xBF\xBD" "abc\tépée <b>&\t7\t100.000000");
}

TEST_F(CopyCommand, AnEditIsCopiedAsShown)
{
    // The edit goes through the grid. The copy takes the shown text, quoted because of its tab.
    Grid().SetCellValue(1, 1, "改过的\t文本");
    Select({{1, 1, 1, 2}});
    SendCommand(wxID_COPY);
    EXPECT_EQ(ClipboardText(), "\"改过的\t文本\"\t冰冻, 持续3秒");
}

// Copies too big for the clipboard are refused before they are built, on this estimate.
TEST_F(CopyCommand, TheEstimateOfACopyIsNearItsSize)
{
    // The selections are the whole table, one column, and two far corner cells whose bounding
    // rectangle is the whole table.
    const std::vector<std::vector<CellBlock>> selections = {{{0, 0, 4, 4}}, {{0, 2, 4, 2}}, {{0, 0, 0, 0}, {4, 4, 4, 4}}};
    for (const auto& blocks : selections) {
        ModelCellTexts source(*Reader().Model(), Grid());
        const std::size_t html = CellsAsText(blocks, source, false).html.size();
        const std::uint64_t estimate = EstimatedCopySize(*Reader().Model(), blocks);
        // Together with the next check, this keeps the estimate within a factor of three of the
        // HTML actually built, either way.
        EXPECT_GT(estimate * 3, html) << blocks.size() << " blocks";
        EXPECT_LT(estimate, html * 3) << blocks.size() << " blocks";
    }
}

// After a refused file the grid is empty: the commands find and copy nothing, and say so.
TEST_F(CopyCommand, AnEmptyGridHasNothingToCopyOrFind)
{
    {
        // The clipboard is filled first, so any command that wrote to it on an empty grid would
        // replace "kept".
        wxClipboardLocker locker;
        wxTheClipboard->SetData(new wxTextDataObject("kept"));
    }
    // Leaves the grid with no rows, as after a refused file.
    Reader().Reset();
    ASSERT_EQ(Grid().GetNumberRows(), 0);
    for (const int command : std::initializer_list<int>{wxID_SELECTALL, wxID_COPY, ID_COPYWITHLABELS, wxID_UNDO, ID_FINDNEXT})
        SendCommand(command);
    EXPECT_EQ(ClipboardText(), "kept");
    // A find event sent straight to the frame, without the dialog as its source. It must still
    // answer in the window's title that nothing was found.
    wxFindDialogEvent event(wxEVT_FIND, wxID_ANY);
    event.SetFindString("x");
    event.SetFlags(wxFR_DOWN);
    SendCommand(wxID_FIND);
    Frame().GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(Utf8(Frame().FindDialog()->GetTitle()), "查找 - 未找到");
    // Closing must destroy the find window, and `FindDialog()` then gives null.
    wxFindDialogEvent close(wxEVT_FIND_CLOSE, wxID_ANY);
    Frame().GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(Frame().FindDialog(), nullptr);
}

}  // namespace
