// Texts of very many lines: laid out where the toolkit lays them out, and tables full of them load
// and paint (before, a label of a million lines never finished its first paint).
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "ManyLineText.h"
#include "TextMetrics.h"
#include "ViewerHarness.h"

namespace {

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t k = 0; k < times; ++k)
        out += piece;
    return out;
}

// A text of `count` numbered lines, every seventh empty.
wxString NumberedLines(int count, const wxString& end = "\n")
{
    wxString text;
    for (int k = 0; k < count; ++k)
        text << (k % 7 == 3 ? wxString() : wxString::Format("line %d", k)) << end;
    return text;
}

TEST(ManyLineText, LinesAreTheGridsLines)
{
    const wxString cases[] = {"",      "a",          "a\n",        "a\nb",    "\n\n",     "a\r\nb",
                              "a\rb",  "\r\n\r\n",   "\n\rx",      "x\r",     "\r\r\n\n", NumberedLines(70, "\r\n")};
    for (const wxString& text : cases) {
        wxArrayString lines;
        Grid().StringToLines(text, lines);
        EXPECT_EQ(GridLineCount(text), lines.size()) << text.utf8_string();
    }
}

TEST(ManyLineText, OnlyLongTextsLeaveTheToolkit)
{
    EXPECT_FALSE(IsManyLineText(NumberedLines(64)));
    EXPECT_TRUE(IsManyLineText(NumberedLines(65)));
    EXPECT_TRUE(IsManyLineText(wxString('\r', 65)));
    EXPECT_FALSE(IsManyLineText(wxString('x', 4096)));
    EXPECT_TRUE(IsManyLineText(wxString('x', 4097)));
}

// Draws into a bitmap of the grid's font and colours; returns its pixels.
template <typename Paint>
wxImage Painted(const wxSize& size, Paint paint)
{
    wxBitmap bitmap(size, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(Grid().GetDefaultCellFont());
        dc.SetTextForeground(*wxBLACK);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

// Every pixel the same; where not, how many differ.
int DifferingPixels(const wxImage& a, const wxImage& b)
{
    int differing = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (int k = 0; k < a.GetWidth() * a.GetHeight() * 3; ++k)
        differing += p[k] != q[k];
    return differing;
}

TEST(ManyLineText, DrawnWhereTheToolkitDrawsIt)
{
    const wxString text = NumberedLines(80);
    const wxSize size(240, 500);
    const struct {
        int hAlign;
        int vAlign;
        wxRect rect;
        wxRect visible;
    } cases[] = {
        {wxALIGN_LEFT, wxALIGN_TOP, wxRect(3, 5, 200, 2000), wxRect(0, 0, 240, 500)},
        {wxALIGN_CENTRE, wxALIGN_CENTRE, wxRect(0, -600, 240, 1200), wxRect(0, 0, 240, 500)},
        {wxALIGN_RIGHT, wxALIGN_BOTTOM, wxRect(10, -900, 220, 1300), wxRect(0, 0, 240, 500)},
        // Only part of the window is to be painted: what is drawn there is the same.
        {wxALIGN_LEFT, wxALIGN_TOP, wxRect(3, -300, 200, 2000), wxRect(0, 0, 240, 500)},
        {wxALIGN_CENTRE, wxALIGN_TOP, wxRect(0, 40, 240, 30), wxRect(0, 0, 240, 500)},
    };
    for (const auto& c : cases) {
        const wxImage toolkit = Painted(size, [&](wxDC& dc) {
            Grid().DrawTextRectangle(dc, text, c.rect, c.hAlign, c.vAlign);
        });
        const wxImage bounded = Painted(size, [&](wxDC& dc) {
            DrawManyLineText(dc, text, c.rect, c.visible, c.hAlign, c.vAlign);
        });
        EXPECT_EQ(DifferingPixels(toolkit, bounded), 0) << c.hAlign << "/" << c.vAlign << " at " << c.rect.y;
    }
}

TEST(ManyLineText, DrawsNothingOutOfView)
{
    const wxString text = NumberedLines(200);
    const wxImage blank = Painted(wxSize(100, 100), [](wxDC&) {});
    const wxImage outOfView = Painted(wxSize(100, 100), [&](wxDC& dc) {
        DrawManyLineText(dc, text, wxRect(0, 0, 100, 5000), wxRect(0, 200, 100, 100), wxALIGN_LEFT, wxALIGN_TOP);
    });
    EXPECT_EQ(DifferingPixels(blank, outOfView), 0);
}

TEST(ManyLineText, MeasuredAsTheToolkitMeasures)
{
    wxClientDC dc(Grid().GetGridWindow());
    TextMetrics metrics(dc, Grid().GetDefaultCellFont());
    const wxString cases[] = {NumberedLines(80), NumberedLines(300) + "a much longer line than the others\n",
                              "\n\n" + NumberedLines(70), wxString('\n', 100), NumberedLines(70) + wxString('W', 5000)};
    for (const wxString& text : cases) {
        dc.SetFont(Grid().GetDefaultCellFont());
        const wxSize toolkit = dc.GetMultiLineTextExtent(text);
        const wxSize bounded = metrics.Measure(text);
        EXPECT_EQ(bounded.y, toolkit.y) << text.Left(40).utf8_string();
        EXPECT_NEAR(bounded.x, toolkit.x, 2) << text.Left(40).utf8_string();
    }
}

class ManyLineTables : public ViewerTest {
protected:
    // Paints the whole window now, at the top and scrolled to the bottom.
    static double PaintSeconds()
    {
        const auto start = std::chrono::steady_clock::now();
        for (const bool bottom : {false, true}) {
            Grid().Scroll(0, bottom ? 1 << 30 : 0);
            Frame().Refresh();
            Frame().Update();
            wxYield();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void LoadAndPaint(const std::string& path, const std::string& what)
    {
        const auto start = std::chrono::steady_clock::now();
        Load(path);
        const double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(Utf8(m_status.Current(0)), "读取文件完成!") << what;
        const double paint = PaintSeconds();
        // Figures for the record only: the machine is shared, timings are the benchmark's business.
        RecordProperty(what + "_load_ms", static_cast<int>(load * 1000));
        RecordProperty(what + "_paint_ms", static_cast<int>(paint * 1000));
    }
};

TEST_F(ManyLineTables, LoadAndPaint)
{
    // A row of 20 cells of 65,535 line feeds.
    TableBytes tall = TableBytes::Compact();
    for (int k = 0; k < 20; ++k)
        tall.Column("T" + std::to_string(k), ColumnTypeText);
    tall.Row(1);
    for (int k = 0; k < 20; ++k)
        tall.Text(std::string(65535, '\n'));
    LoadAndPaint(Write("tall.qrb", tall), "row_of_line_feeds");
    ASSERT_EQ(Grid().GetNumberRows(), 1);
    EXPECT_EQ(GridLineCount(Grid().GetCellValue(0, 20)), 65535u);

    // 200 cells of a tab and a line feed, 32,767 times.
    TableBytes tabs = TableBytes::Compact().Column("T", ColumnTypeText);
    for (int row = 0; row < 200; ++row)
        tabs.Row(static_cast<std::uint32_t>(row)).Text(Repeat("\t\n", 32767));
    LoadAndPaint(Write("tabs.qrb", tabs), "tab_lines");
    EXPECT_EQ(Grid().GetNumberRows(), 200);

    // A row named by a catalogue text of a million line feeds (after a letter: a text of blanks
    // alone counts as no text).
    m_folder.WriteCatalogue({{"7", "x" + std::string(1000000, '\n')}});
    LoadAndPaint(Write("named.qrb", TableBytes::Compact().Column("_NameID", 2).Row(1).U32(7)), "million_line_name");
    ASSERT_EQ(Grid().GetNumberRows(), 1);
    EXPECT_EQ(Grid().GetRowLabelValue(0).length(), 1000001u);
}

}  // namespace
