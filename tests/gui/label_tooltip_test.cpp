// Labels that do not fit: the tooltips of row and column labels as the mouse moves over them
// (a named row also tells its _NameID value and the catalogue it came from), and the label of a
// column wider than the window, which stays on the part of the column in view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ViewerHarness.h"

namespace {

const std::string kLongName = "一个非常非常长的行名称, 在一百五十像素宽的标签列里肯定显示不下的那种名字";
const std::string kLongLabel = "ColumnLabelWiderThanItsColumn";

// The tooltip a label window shows after the mouse moved to `at` (window coordinates).
std::string TipAfterMoving(wxWindow& window, const wxPoint& at)
{
    wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
    window.GetEventHandler()->ProcessEvent(leave);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(at);
    move.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(move);
    return Utf8(window.GetToolTipText());
}

std::string RowTip(int row)
{
    const int y = Grid().CalcScrolledPosition(wxPoint(0, Grid().CellToRect(row, 0).GetTop() + 2)).y;
    return TipAfterMoving(*Grid().GetGridRowLabelWindow(), wxPoint(5, y));
}

std::string ColumnTip(int col)
{
    const int x = Grid().CalcScrolledPosition(wxPoint(Grid().CellToRect(0, col).GetLeft() + 2, 0)).x;
    return TipAfterMoving(*Grid().GetGridColLabelWindow(), wxPoint(x, 5));
}

class LabelToolTips : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        m_folder.WriteCatalogue({{"101", "铁矿石"}, {"102", kLongName}});
        Load(Write("named.qrb", TableBytes::Compact()
                                    .Column("_NameID", 2).Column(kLongLabel, 1)
                                    .Row(1).U32(101).Text("a")
                                    .Row(2).U32(102).Text("b")
                                    .Row(3).U32(999).Text("c")));
    }
};

TEST_F(LabelToolTips, RowLabels)
{
    const std::string catalogue = (std::filesystem::current_path() / "uistring.xml").string();
    const struct {
        const char* what;
        int row;
        std::string tip;
    } cases[] = {
        {"a named row that fits: where its name came from", 0, "铁矿石\n名称ID: 101\n来自: " + catalogue},
        {"a named row cut off: the whole name too", 1, kLongName + "\n名称ID: 102\n来自: " + catalogue},
        {"a row number that fits: none", 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RowTip(c.row), c.tip) << c.what;
}

TEST_F(LabelToolTips, ColumnLabelsCutOffShowTheirWholeText)
{
    EXPECT_EQ(ColumnTip(2), "") << "sized to its label";
    Grid().SetColSize(2, 40);
    EXPECT_EQ(ColumnTip(2), kLongLabel) << "narrowed";
    EXPECT_EQ(ColumnTip(0), "");
}

TEST_F(LabelToolTips, AWideColumnsLabelStaysInView)
{
    const int view = Grid().GetGridColLabelWindow()->GetClientSize().x;
    Grid().SetColSize(2, view * 4);
    const int left = Grid().CellToRect(0, 2).GetLeft();
    // Scrolled so that the column fills the view, its start and end both out of it.
    int unitX = 0;
    int unitY = 0;
    Grid().GetScrollPixelsPerUnit(&unitX, &unitY);
    ASSERT_GT(unitX, 0);
    Grid().Scroll((left + view) / unitX, -1);
    const int shownFrom = Grid().CalcUnscrolledPosition(wxPoint(0, 0)).x;
    ASSERT_GT(shownFrom, left);
    ASSERT_LT(shownFrom + view, left + Grid().GetColSize(2));

    const wxRect text = Grid().ColumnLabelTextRect(2);
    EXPECT_GE(text.GetLeft(), shownFrom);
    EXPECT_LE(text.GetRight(), shownFrom + view);
    EXPECT_GT(text.GetWidth(), view / 2);
    // Wholly in view, a column's label is where the toolkit puts it.
    Grid().Scroll(0, -1);
    EXPECT_EQ(Grid().ColumnLabelTextRect(1).GetLeft(), Grid().CellToRect(0, 1).GetLeft() + 2);
}

}  // namespace
