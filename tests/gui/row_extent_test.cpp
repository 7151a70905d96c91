// Rows whose heights add up past what the grid's 32-bit pixel positions hold: every row stays
// reachable, a monstrous row is limited, and no row is lower than the common height unless
// there are too many rows for even that.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "GridExtent.h"
#include "TextMetrics.h"
#include "ViewerHarness.h"

namespace {

constexpr int kLine = 23;  // a common row height

TEST(FitExtent, LimitsTallRowsThenSqueezesOnlyWhenTheyCannotFit)
{
    const struct {
        const char* what;
        ExtentSizes wanted;
        int tallest;
        std::int64_t limit;
        ExtentSizes fitted;
    } cases[] = {
        {"sizes within the limit stay", {5, kLine, {{1, 40}, {3, 12}}}, 100, 1000, {5, kLine, {{1, 40}, {3, 12}}}},
        {"a monstrous row is limited", {3, kLine, {{0, 1114112}, {2, 30}}}, 100, 1000, {3, kLine, {{0, 100}, {2, 30}}}},
        {"never below the common height", {3, 150, {{1, 9000}}}, 100, 1000, {3, 150, {}}},
        {"too many rows: all equal, as large as fits", {100, kLine, {{7, 90}}}, 100, 1000, {100, 10, {}}},
        {"at least one pixel", {5000, kLine, {}}, 100, 1000, {5000, 1, {}}},
        {"no rows", {0, kLine, {}}, 100, 1000, {0, kLine, {}}},
    };
    for (const auto& c : cases) {
        const ExtentSizes fitted = FitExtent(c.wanted, c.tallest, c.limit);
        EXPECT_EQ(fitted.count, c.fitted.count) << c.what;
        EXPECT_EQ(fitted.common, c.fitted.common) << c.what;
        EXPECT_EQ(fitted.others, c.fitted.others) << c.what;
    }
}

// A text's height is counted past what an int holds and kept at its largest: a catalogue text
// of hundreds of millions of line feeds names a row (here, lines a million pixels high).
TEST(FitExtent, TheHeightOfATextOfVeryManyLinesDoesNotOverflow)
{
    const TextMetrics::Glyph glyph{7 * 16, 1000000};  // an advance of 7 pixels
    const auto glyphOf = [&glyph](char32_t) { return &glyph; };
    const std::string text = "x" + std::string(3000, '\n');
    const auto estimate =
        EstimateTextWith(glyphOf, 1000000, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    ASSERT_TRUE(estimate.has_value());
    EXPECT_EQ(estimate->height, std::numeric_limits<int>::max());
    EXPECT_EQ(estimate->width, 7.0);
}

// A table of rows only, for a grid of hundreds of millions of rows without a file behind it.
class RowsOnly : public wxGridTableBase {
public:
    explicit RowsOnly(int rows) : m_rows(rows) {}
    int GetNumberRows() override { return m_rows; }
    int GetNumberCols() override { return 1; }
    wxString GetValue(int, int) override { return {}; }
    void SetValue(int, int, const wxString&) override {}

private:
    int m_rows;
};

// Each row's top and bottom as the grid places them, for the rows at `rows`.
std::vector<wxRect> Places(wxGrid& grid, const std::vector<int>& rows)
{
    std::vector<wxRect> places;
    for (const int row : rows)
        places.push_back(grid.CellToRect(row, 0));
    return places;
}

// Whether any of `place` shows in the grid's window as it is scrolled now (the toolkit's
// IsVisible wants an edge of the cell on screen, which a row taller than the window lacks).
bool InView(wxGrid& grid, const wxRect& place)
{
    int x = 0, y = 0, unitX = 0, unitY = 0;
    grid.GetViewStart(&x, &y);
    grid.GetScrollPixelsPerUnit(&unitX, &unitY);
    const std::int64_t top = std::int64_t{y} * unitY;
    const std::int64_t bottom = top + grid.GetGridWindow()->GetClientSize().y;
    return place.y < bottom && std::int64_t{place.y} + place.height > top;
}

class RowExtent : public ViewerTest {};

TEST_F(RowExtent, EveryRowOfAGridTallerThanItsPositionsHoldIsReachable)
{
    const struct {
        const char* what;
        ExtentSizes heights;
        int lowest;   // no row may be lower
        int highest;  // nor higher
    } cases[] = {
        // 2,500 cells of 65,535 line feeds; 20 rows named by a text of 8 million lines.
        {"rows of 65,535 lines", {2500, kLine, {}}, kLine, kTallestRow},
        {"rows of 8 million lines", {20, kLine, {}}, kLine, kTallestRow},
        // A table of no columns: 120,000,000 rows of the common height are past any 32-bit position.
        {"120 million common rows", {120000000, kLine, {{5, 40}}}, 1, kLine},
    };
    auto* grid = new TableGrid(&Frame(), wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
    for (auto c : cases) {
        const int perLine = 17;
        if (c.heights.others.empty()) {
            for (int row = 0; row < c.heights.count; ++row)
                c.heights.others.emplace_back(row, c.heights.count == 20 ? 8000000 * perLine : 65536 * perLine);
        }
        grid->SetTable(new RowsOnly(c.heights.count), true);
        grid->SetRowHeights(c.heights);
        const int last = c.heights.count - 1;
        const std::vector<int> sample = {0, 1, last / 2, last - 1, last};
        const std::vector<wxRect> places = Places(*grid, sample);
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_GE(places[i].height, c.lowest) << c.what << ", row " << sample[i];
            EXPECT_LE(places[i].height, c.highest) << c.what << ", row " << sample[i];
            if (i > 0) {
                EXPECT_GE(places[i].y, places[i - 1].y + places[i - 1].height) << c.what << ", row " << sample[i];
            }
        }
        EXPECT_GT(places.back().GetBottom(), 0) << c.what;
        EXPECT_GE(grid->GetGridWindow()->GetVirtualSize().y, places.back().GetBottom())
            << c.what << ": the last row is past the end";

        grid->MakeCellVisible(last, 0);
        EXPECT_TRUE(InView(*grid, places.back())) << c.what << ": the last row cannot be scrolled to";
    }
    delete grid;
    Frame().Layout();
}

// Through the loader: cells of 65,535 line feeds give rows of the tallest height, also their
// minimum, and the rows of one line keep the common height.
TEST_F(RowExtent, AMonstrousRowIsLimitedWhenLoaded)
{
    TableBytes table = TableBytes::Compact().Column("T", 1);
    for (std::uint32_t row = 0; row < 6; ++row)
        table.Row(row).Text(row % 2 == 0 ? std::string(65535, '\n') : "one line");
    Load(Write("tall.qrb", table));
    ASSERT_EQ(Grid().GetNumberRows(), 6);
    for (int row = 0; row < 6; ++row) {
        if (row % 2 == 0) {
            EXPECT_EQ(Grid().GetRowSize(row), kTallestRow) << row;
        } else {
            EXPECT_LT(Grid().GetRowSize(row), 100) << row;
        }
    }
    Reader().Reset();
}

}  // namespace
