// Measuring and drawing texts of very many lines in one pass, drawing only what can be seen.
#include "ManyLineText.h"

#include <algorithm>
#include <climits>
#include <string_view>
#include <vector>

#include "TextMetrics.h"

namespace {

// Up to these, the toolkit's own drawing and measuring take well under a millisecond.
constexpr std::size_t kToolkitLineBreaksAtMost = 64;
constexpr std::size_t kToolkitCharactersAtMost = 4096;
// Of one line, no more is drawn: wider than any screen even in the narrowest characters.
constexpr std::size_t kDrawnCharactersAtMost = 2048;
// The toolkit's gap between a cell's edge and its text, in DrawTextRectangle.
constexpr int kTextMargin = 1;
// Lines measured whole for a many-line text's width: the estimates miss only kerning.
constexpr std::size_t kMeasuredLinesAtMost = 8;

// The view points into the string's own wide buffer, so it is valid only while `text` lives
// unchanged.
std::wstring_view Characters(const wxString& text)
{
    return std::wstring_view(text.wc_str(), text.length());
}

// The grid's lines of a text, one after another.
class GridLines {
public:
    explicit GridLines(std::wstring_view text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    // Past `count` lines at once.
    void Skip(std::size_t count)
    {
        const std::size_t size = m_text.size();
        for (; count > 0 && m_at < size; ++m_at) {
            const wchar_t c = m_text[m_at];
            if (c == L'\n') {
                --count;
            } else if (c == L'\r') {
                --count;
                // Adding the bool steps over the '\n' of a "\r\n" pair; the loop's own increment
                // then passes it.
                m_at += m_at + 1 < size && m_text[m_at + 1] == L'\n';
            }
        }
    }
    // Returns the text up to the next break and moves past the break. For "a\r\nb" the first call
    // gives "a" and moves to 3, and the next gives "b" and reaches the end. A trailing break
    // therefore yields no empty last line.
    std::wstring_view Next()
    {
        const std::size_t start = m_at;
        std::size_t end = start;
        while (end < m_text.size() && m_text[end] != L'\n' && m_text[end] != L'\r')
            ++end;
        m_at = end;
        if (m_at < m_text.size()) {
            const bool pair = m_text[m_at] == L'\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == L'\n';
            m_at += pair ? 2 : 1;
        }
        return m_text.substr(start, end - start);
    }

private:
    std::wstring_view m_text;
    std::size_t m_at = 0;
};

int HorizontalStart(const wxRect& rect, int hAlign, wxCoord lineWidth)
{
    if (hAlign == wxALIGN_RIGHT)
        return rect.x + rect.width - lineWidth - kTextMargin;
    if (hAlign & wxALIGN_CENTRE_HORIZONTAL)
        return rect.x + (rect.width - lineWidth) / 2;
    return rect.x + kTextMargin;
}

// Uses long long because the height of a block of many lines can pass the int range.
long long BlockTop(const wxRect& rect, int vAlign, long long blockHeight)
{
    if (vAlign == wxALIGN_BOTTOM)
        return rect.y + rect.height - blockHeight - kTextMargin;
    if (vAlign & wxALIGN_CENTRE_VERTICAL)
        return rect.y + (rect.height - blockHeight) / 2;
    return rect.y + kTextMargin;
}

// The few lines whose estimated width is largest, the widest first.
class WidestLines {
public:
    // Keeps at most kMeasuredLinesAtMost entries in descending order of estimate. upper_bound
    // places an equal estimate after the ones already held. Once the list is full, a line that is
    // not strictly wider than the last entry is dropped.
    void Offer(double estimate, std::wstring_view line)
    {
        if (m_lines.size() == kMeasuredLinesAtMost && estimate <= m_lines.back().estimate)
            return;
        const Line item{estimate, line};
        m_lines.insert(std::upper_bound(m_lines.begin(), m_lines.end(), item, Wider), item);
        if (m_lines.size() > kMeasuredLinesAtMost)
            m_lines.pop_back();
    }

    // The widest exact width among those near the widest estimate, each distinct line measured once.
    int Measure(wxDC& dc) const
    {
        if (m_lines.empty())
            return 0;
        const double best = m_lines.front().estimate;
        // With a best estimate of 200, the threshold is 200 - (2 + 10) = 188. Because the list is
        // sorted, the first line below the threshold ends the loop.
        const double threshold = best - (2.0 + 0.05 * best);
        std::vector<std::wstring_view> measured;
        int widest = 0;
        for (const Line& line : m_lines) {
            if (line.estimate < threshold)
                break;
            // Compares line contents, so repeated identical lines cost only one toolkit
            // measurement.
            if (std::find(measured.begin(), measured.end(), line.text) != measured.end())
                continue;
            measured.push_back(line.text);
            wxCoord width = 0, height = 0;
            dc.GetTextExtent(wxString(line.text.data(), line.text.size()), &width, &height);
            widest = std::max(widest, static_cast<int>(width));
        }
        return widest;
    }

private:
    struct Line {
        double estimate;
        std::wstring_view text;
    };
    static bool Wider(const Line& a, const Line& b) { return a.estimate > b.estimate; }

    std::vector<Line> m_lines;
};

}  // namespace

// Counts each '\r' and '\n' on its own, so a "\r\n" pair counts twice here. For example, 65 '\n'
// characters exceed kToolkitLineBreaksAtMost and return true.
bool IsManyLineText(const wxString& text)
{
    if (text.length() > kToolkitCharactersAtMost)
        return true;
    std::size_t breaks = 0;
    for (const wchar_t c : Characters(text)) {
        if ((c == L'\n' || c == L'\r') && ++breaks > kToolkitLineBreaksAtMost)
            return true;
    }
    return false;
}

// "a\nb" gives 1 break plus the open end, so 2 lines. "a\n" gives 1 line, "\r\n" gives 1, and ""
// gives 0.
std::size_t GridLineCount(const wxString& text)
{
    const std::wstring_view characters = Characters(text);
    const std::size_t size = characters.size();
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < size; ++at) {
        const wchar_t c = characters[at];
        if (c == L'\n') {
            ++breaks;
        } else if (c == L'\r') {
            ++breaks;
            at += at + 1 < size && characters[at + 1] == L'\n';
        }
    }
    // Text after the last break is a line of its own.
    const bool openEnd = size > 0 && characters.back() != L'\n' && characters.back() != L'\r';
    return breaks + openEnd;
}

void DrawManyLineText(wxDC& dc, const wxString& text, const wxRect& rect, const wxRect& visible, int hAlign,
                      int vAlign)
{
    const wxRect area = rect.Intersect(visible);
    if (area.IsEmpty())
        return;
    // The minimum of 1 keeps the divisions below from dividing by zero.
    const long long lineHeight = std::max(dc.GetCharHeight(), 1);
    const long long lineCount = static_cast<long long>(GridLineCount(text));
    const long long top = BlockTop(rect, vAlign, lineCount * lineHeight);
    const long long areaBottom = static_cast<long long>(area.y) + area.height;
    if (lineCount == 0 || areaBottom <= top)
        return;
    const long long first = area.y > top ? (area.y - top) / lineHeight : 0;
    const long long last = std::min(lineCount - 1, (areaBottom - 1 - top) / lineHeight);
    if (first > last)
        return;

    // Clipping to the cell cuts lines that reach past its edges, including the partly visible
    // first and last lines.
    wxDCClipper clip(dc, rect);
    GridLines lines(Characters(text));
    lines.Skip(static_cast<std::size_t>(first));
    for (long long index = first; index <= last; ++index) {
        // Lines cut to kDrawnCharactersAtMost characters keep the text extent and drawing calls
        // bounded.
        const std::wstring_view line = lines.Next().substr(0, kDrawnCharactersAtMost);
        if (line.empty())
            continue;
        const wxString shown(line.data(), line.size());
        wxCoord width = 0;
        // A left-aligned line starts at the margin whatever its width, so it is not measured.
        if (hAlign != wxALIGN_LEFT)
            dc.GetTextExtent(shown, &width, nullptr);
        dc.DrawText(shown, HorizontalStart(rect, hAlign, width), static_cast<int>(top + index * lineHeight));
    }
}

// Splits only at '\n', and every '\n' yields a line, so a trailing '\n' adds an empty one. The
// height is the sum of each line's tallest glyph. Each width is estimated from per-glyph advances,
// and only the widest candidates are measured exactly by the toolkit.
wxSize MeasureManyLines(TextMetrics& metrics, wxDC& dc, const wxString& text)
{
    const std::wstring_view characters = Characters(text);
    WidestLines widest;
    long long height = 0;
    int lastLineHeight = 0;
    int emptyLineHeight = 0;  // fixed by the first empty line, as the toolkit does
    std::size_t start = 0;
    for (std::size_t at = 0; at <= characters.size(); ++at) {
        if (at < characters.size() && characters[at] != L'\n')
            continue;
        const std::wstring_view line = characters.substr(start, at - start);
        start = at + 1;
        if (line.empty()) {
            if (emptyLineHeight == 0)
                emptyLineHeight = lastLineHeight != 0 ? lastLineHeight : metrics.EmptyLineHeight();
            height += emptyLineHeight;
            continue;
        }
        double width = 0;
        int lineHeight = 0;
        for (const wchar_t c : line) {
            // A tab's advance alone is that of a whole tab stop: the most it can take.
            const TextMetrics::Glyph& glyph = metrics.Of(static_cast<char32_t>(c));
            width += glyph.Advance();
            lineHeight = std::max(lineHeight, glyph.height);
        }
        widest.Offer(width, line);
        height += lineHeight;
        lastLineHeight = lineHeight;
    }
    // The height is clamped to INT_MAX because the sum over very many lines can pass the range of
    // wxSize.
    return wxSize(widest.Measure(dc), static_cast<int>(std::min<long long>(height, INT_MAX)));
}

// Picks the line with the most characters rather than the widest one, and measures only that line,
// cut to kDrawnCharactersAtMost characters. The height is the GridLines count times the character
// height, and empty text gives 0.
wxSize RoughManyLineSize(wxDC& dc, const wxString& text)
{
    std::wstring_view longest;
    std::size_t count = 0;
    for (GridLines lines(Characters(text)); !lines.AtEnd(); ++count) {
        const std::wstring_view line = lines.Next();
        if (line.size() > longest.size())
            longest = line;
    }
    longest = longest.substr(0, kDrawnCharactersAtMost);
    wxCoord width = 0;
    dc.GetTextExtent(wxString(longest.data(), longest.size()), &width, nullptr);
    const long long height = static_cast<long long>(count) * std::max(dc.GetCharHeight(), 1);
    return wxSize(width, static_cast<int>(std::min<long long>(height, INT_MAX)));
}
