// Fitting column widths and row heights to a table's contents without measuring every cell.
#include "TableSizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <wx/dcclient.h>

#include "ByteReader.h"
#include "CellText.h"
#include "DisplayText.h"
#include "GridExtent.h"
#include "SecondThread.h"
#include "TableGrid.h"
#include "TableGridModel.h"
#include "TextMetrics.h"

namespace {

// The margins the toolkit adds around cell texts and labels when it autosizes.
int ColumnMargin(const wxGrid& grid) { return grid.FromDIP(10); }
int RowMargin(const wxGrid& grid) { return grid.FromDIP(6); }

// The stored value of a number or real cell, read inline: the pass reads millions of them.
float RealOf(const unsigned char* data)
{
    const std::uint32_t bits = ByteReader::LoadU32(data);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The printable ASCII characters' metrics, all measured up front: a cell of them alone is
// estimated without a look-up that could miss.
struct AsciiMetrics {
    explicit AsciiMetrics(TextMetrics& metrics, int lineHeight)
    {
        std::fill(std::begin(advance), std::end(advance), kNotPrintable);
        for (char32_t c = 0x20; c < 0x7F; ++c) {
            const TextMetrics::Glyph& glyph = metrics.Of(c);
            advance[c] = static_cast<std::uint64_t>(glyph.sixteenths);
            tall = tall || glyph.height > lineHeight;
        }
    }

    // The text's width in sixteenths of a pixel when every byte is printable ASCII, else at
    // least kNotPrintable: one look-up a byte both checks and sums.
    std::uint64_t Sixteenths(const unsigned char* data, std::size_t size) const
    {
        std::uint64_t sum = 0;
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            for (std::size_t k = 0; k < 8; ++k)
                sum += advance[data[i + k]];
            if (sum >= kNotPrintable)
                return sum;
        }
        for (; i < size; ++i)
            sum += advance[data[i]];
        return sum;
    }

    // Above any sum of 65,535 advances of printable characters, below an overflow of 65,535 of it.
    static constexpr std::uint64_t kNotPrintable = std::uint64_t{1} << 40;
    // In sixteenths of a pixel; kNotPrintable for the bytes that are not printable ASCII.
    std::uint64_t advance[0x100];
    bool tall = false;  // some character is taller than a line of digits
};

// A cell whose estimated width comes near its column's widest; only those are measured.
// Its column gives its type: a wide table keeps thousands of them.
struct Candidate {
    double estimate;
    const unsigned char* data;
    std::uint32_t size;
    int row;

    CellBytes Cell(std::int32_t type) const { return {type, data, size}; }
};

// The most cells of a column kept as candidates, and so measured whole.
constexpr std::size_t kCandidatesAtMost = 64;

// The cells whose estimated width comes near the widest; only those are measured exactly.
// The estimate misses kerning, so near means within a few pixels of the widest estimate.
// At most the 64 widest estimates are kept (a heap of them once the slots are full), however
// many cells tie.
class WidestCandidates {
public:
    // `slots`: room for `capacity` candidates (as many as the column has cells, at most 64),
    // one block for all columns: a table of thousands of columns would allocate for each.
    WidestCandidates(Candidate* slots, std::size_t capacity) : m_slots(slots), m_capacity(capacity) {}

    void Offer(double estimate, const CellBytes& cell, int row)
    {
        const Candidate candidate{estimate, cell.data, static_cast<std::uint32_t>(cell.size), row};
        // Until the slots are full, every cell is kept, in any order: a column of a few rows
        // (the tables of thousands of columns) never needs the heap.
        if (m_size < m_capacity) {
            m_slots[m_size++] = candidate;
            if (m_size == m_capacity)
                std::make_heap(m_slots, m_slots + m_size, Wider);
            return;
        }
        if (m_capacity == 0 || estimate <= m_slots[0].estimate)
            return;
        std::pop_heap(m_slots, m_slots + m_size, Wider);
        m_slots[m_size - 1] = candidate;
        std::push_heap(m_slots, m_slots + m_size, Wider);
    }

    const Candidate* begin() const { return m_slots; }
    const Candidate* end() const { return m_slots + m_size; }

    // Cells to measure, the most promising first, into `chosen` (whose memory is reused).
    void Choose(std::vector<Candidate>& chosen) const
    {
        chosen.clear();
        if (m_size == 0)
            return;
        const Candidate* const widest = std::min_element(begin(), end(), Wider);  // the first in its order
        const double threshold = Threshold(widest->estimate);
        std::copy_if(begin(), end(), std::back_inserter(chosen),
                     [&](const Candidate& item) { return item.estimate >= threshold; });
        std::sort(chosen.begin(), chosen.end(), Wider);
    }

private:
    static double Threshold(double best) { return best - (2.0 + 0.05 * best); }
    // Orders the heap so that its front is the narrowest kept estimate.
    static bool Wider(const Candidate& a, const Candidate& b) { return a.estimate > b.estimate; }

    Candidate* m_slots;
    std::uint32_t m_capacity;
    std::uint32_t m_size = 0;
};

// The slots of every column's candidates, in one block.
class CandidateSlots {
public:
    CandidateSlots(std::size_t columns, std::size_t rows)
        : m_perColumn(std::min(rows, kCandidatesAtMost)),
          // Left unset: only the slots of text columns are ever written, and so paged in.
          m_slots(new Candidate[std::max<std::size_t>(1, columns * m_perColumn)])
    {
    }
    Candidate* Of(std::size_t column) { return m_slots.get() + column * m_perColumn; }
    std::size_t PerColumn() const { return m_perColumn; }

private:
    std::size_t m_perColumn;
    std::unique_ptr<Candidate[]> m_slots;
};

// How far an estimate may fall short of the measured width: the estimate misses kerning and
// the rounding of the text layout, which stay within a few pixels and a small share.
bool FallsShort(double estimate, int measured)
{
    return estimate < measured - (2.0 + 0.05 * measured);
}

// What the pass needs of the font: cached advances, and the height of a line of digits.
struct CellFont {
    TextMetrics& metrics;
    AsciiMetrics ascii;
    int lineHeight;
    bool tabularDigits;
    // While two threads read the cached glyphs, neither may measure: a cell that needs a
    // glyph not measured yet is left for later.
    bool frozen = false;
};

// What Add returns for a cell left for later.
constexpr int kDeferred = std::numeric_limits<int>::min();

// The estimate of a cell's text, or nothing when it needs a glyph that cannot be measured now.
std::optional<TextEstimate> EstimateCell(const CellFont& font, const unsigned char* text, std::size_t size)
{
    if (!font.frozen)
        return EstimateText(font.metrics, text, size);
    return EstimateFromKnownGlyphs(font.metrics, text, size);
}

// The largest magnitudes of a number or real column's plain values: with digits of one advance,
// the widest texts are theirs. The pass keeps them apart from the columns' other state, so that
// its walk over millions of them stays in a few cache lines.
struct NumberExtremes {
    std::uint32_t largest = 0;
    float largestPositive = -1;
    float largestNegative = -1;

    void TakeUnsigned(const CellBytes& cell) { largest = std::max(largest, ByteReader::LoadU32(cell.data)); }
    // Whether the real was taken: a NaN or an infinity is not.
    bool TakeReal(const CellBytes& cell)
    {
        const float value = RealOf(cell.data);
        if (!std::isfinite(value))
            return false;
        if (std::signbit(value))
            largestNegative = std::max(largestNegative, -value);
        else
            largestPositive = std::max(largestPositive, value);
        return true;
    }
    void Merge(const NumberExtremes& other)
    {
        largest = std::max(largest, other.largest);
        largestPositive = std::max(largestPositive, other.largestPositive);
        largestNegative = std::max(largestNegative, other.largestNegative);
    }
};

// What one pass learns of a column's cells to find its widest text.
class ColumnWidth {
public:
    ColumnWidth(std::int32_t type, bool tabularDigits, Candidate* slots, std::size_t capacity)
        : m_type(type), m_tabularDigits(tabularDigits), m_candidates(slots, capacity)
    {
    }

    // The commonest cells, kept small enough to be inlined in the pass: a number or a finite
    // real when digits have one advance. Returns whether the cell was taken.
    bool AddPlainNumber(const CellBytes& cell)
    {
        if (!m_tabularDigits || m_type == ColumnTypeText)
            return false;
        if (IsNumberType(m_type)) {
            m_extremes.TakeUnsigned(cell);
            return true;
        }
        return m_extremes.TakeReal(cell);
    }

    // Returns the cell's height in the cell font when it may be taller than a line of
    // digits, else 0, or kDeferred when the font is frozen and the cell needs measuring.
    int Add(const CellFont& font, int row, const CellBytes& cell)
    {
        if (m_type == ColumnTypeText)
            return AddText(font, row, cell);
        if (!m_tabularDigits) {
            CellTextBuffer buffer;
            const std::string_view text = CellTextOf(cell, buffer);
            const auto estimate = EstimateCell(font, reinterpret_cast<const unsigned char*>(text.data()), text.size());
            if (!estimate)
                return kDeferred;
            m_candidates.Offer(estimate->width, cell, row);
            return 0;
        }
        // With digits of one advance, a real column's widest text is that of the largest
        // magnitude of either sign, unless a NaN or an infinity spells wider.
        if (!AddPlainNumber(cell))
            SpecialTexts().insert(RealText(RealOf(cell.data)));
        return 0;
    }

    // The commonest text cells, taken inline in the pass: an empty one, or one of printable
    // ASCII. Returns the cell's height, or kNotTaken for a cell that Add must take.
    int AddPlainText(const CellFont& font, int row, const CellBytes& cell)
    {
        // An empty text measures nothing wide, so it can only matter for the height.
        if (cell.size == 0)
            return font.metrics.EmptyLineHeight();
        if (cell.data[0] >= 0x80)
            return kNotTaken;
        const std::uint64_t sixteenths = font.ascii.Sixteenths(cell.data, cell.size);
        if (sixteenths >= AsciiMetrics::kNotPrintable)
            return kNotTaken;
        return AddPrintableAscii(font, row, cell, sixteenths);
    }
    static constexpr int kNotTaken = -1;

    // The bytes of one of the column's candidates.
    CellBytes CellOf(const Candidate& candidate) const { return candidate.Cell(m_type); }

    // Takes in the largest plain values another path found among the column's cells.
    void TakeExtremes(const NumberExtremes& extremes) { m_extremes.Merge(extremes); }

    // Takes in what another pass learned of the same column's other cells.
    void Merge(const ColumnWidth& other)
    {
        for (const Candidate& candidate : other.m_candidates)
            m_candidates.Offer(candidate.estimate, candidate.Cell(m_type), candidate.row);
        m_exactWidest = std::max(m_exactWidest, other.m_exactWidest);
        m_extremes.Merge(other.m_extremes);
        if (other.m_specialTexts)
            SpecialTexts().insert(other.m_specialTexts->begin(), other.m_specialTexts->end());
    }

    // What the column's width is chosen from once the pass is over: the cells to measure, or,
    // with digits of one advance, the texts that can be a number column's widest. Made once
    // for both the estimate and the width, and only for the column being sized.
    struct Choices {
        std::vector<Candidate> candidates;
        std::vector<std::string> numberTexts;
    };
    // Made into `choices`, whose memory serves column after column.
    void MakeChoices(Choices& choices) const
    {
        choices.candidates.clear();
        choices.numberTexts.clear();
        if (m_type == ColumnTypeText || !m_tabularDigits)
            m_candidates.Choose(choices.candidates);
        else
            AddNumberTexts(choices.numberTexts);
    }

    // The widest estimate of the column's cells (0 when it has none to estimate).
    double BestEstimate(TextMetrics& metrics, const Choices& choices) const
    {
        double best = m_exactWidest;
        if (!choices.candidates.empty())
            best = std::max(best, choices.candidates.front().estimate);
        for (const std::string& text : choices.numberTexts)
            best = std::max(best, Estimate(metrics, text));
        return best;
    }

    // The widest cell text in pixels, or a width below `floor` when none reaches it;
    // `textOf` gives a candidate's text as the grid shows it. The most promising are
    // measured first: once one is measured, a text whose estimate falls as far short of it
    // as the estimates may err cannot be wider.
    template <typename TextOf>
    int Widest(TextMetrics& metrics, const Choices& choices, int floor, const TextOf& textOf) const
    {
        int widest = m_exactWidest;
        const auto cannotWin = [&](double estimate) {
            const int bar = std::max(widest, floor);
            return bar > 0 && FallsShort(estimate, bar);
        };
        for (const Candidate& candidate : choices.candidates) {
            if (!cannotWin(candidate.estimate))
                widest = std::max(widest, metrics.Measure(textOf(candidate)).x);
        }
        for (const std::string& text : choices.numberTexts) {
            if (!cannotWin(Estimate(metrics, text)))
                widest = std::max(widest, metrics.Measure(TextFromUtf8(text)).x);
        }
        return widest;
    }

private:
    int AddText(const CellFont& font, int row, const CellBytes& cell)
    {
        if (const int height = AddPlainText(font, row, cell); height != kNotTaken)
            return height;
        const auto estimate = EstimateCell(font, cell.data, cell.size);
        if (!estimate || (estimate->exactOnly && font.frozen))
            return kDeferred;
        if (!estimate->exactOnly) {
            m_candidates.Offer(estimate->width, cell, row);
            return estimate->height;
        }
        const wxSize exact =
            font.metrics.Measure(TextFromUtf8(reinterpret_cast<const char*>(cell.data), cell.size));
        m_exactWidest = std::max(m_exactWidest, exact.x);
        return exact.y;
    }

    // One line of characters measured up front: no look-up can miss and no line can break.
    // `sixteenths` is the same width EstimateText gives, summed in integers.
    int AddPrintableAscii(const CellFont& font, int row, const CellBytes& cell, std::uint64_t sixteenths)
    {
        const AsciiMetrics& ascii = font.ascii;
        m_candidates.Offer(static_cast<double>(sixteenths) / 16.0, cell, row);
        if (!ascii.tall)
            return 0;
        return EstimateCell(font, cell.data, cell.size)->height;  // printable ASCII is all measured
    }

    // With digits of one advance, the texts that can be a number column's widest: a few short
    // texts (no allocation each), put in `texts`.
    void AddNumberTexts(std::vector<std::string>& texts) const
    {
        texts.clear();
        if (m_specialTexts)
            texts.assign(m_specialTexts->begin(), m_specialTexts->end());
        if (IsNumberType(m_type))
            texts.push_back(UnsignedText(m_extremes.largest));
        if (m_extremes.largestPositive >= 0)
            texts.push_back(RealText(m_extremes.largestPositive));
        if (m_extremes.largestNegative >= 0)
            texts.push_back(RealText(-m_extremes.largestNegative));
        std::sort(texts.begin(), texts.end());
        texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    }

    static double Estimate(TextMetrics& metrics, const std::string& text)
    {
        return EstimateText(metrics, reinterpret_cast<const unsigned char*>(text.data()), text.size()).width;
    }

    std::int32_t m_type;
    bool m_tabularDigits;
    WidestCandidates m_candidates;
    int m_exactWidest = 0;
    NumberExtremes m_extremes;
    // The texts of NaNs and infinities met, made when one is: a wide table has tens of
    // thousands of columns.
    std::set<std::string>& SpecialTexts()
    {
        if (!m_specialTexts)
            m_specialTexts = std::make_unique<std::set<std::string>>();
        return *m_specialTexts;
    }
    std::unique_ptr<std::set<std::string>> m_specialTexts;
};

// Height of a row name in the label font.
int LabelHeight(TextMetrics& metrics, std::string_view name)
{
    const TextEstimate estimate = EstimateText(metrics, reinterpret_cast<const unsigned char*>(name.data()), name.size());
    return estimate.exactOnly ? metrics.Measure(TextFromUtf8(name)).y : estimate.height;
}

// The heights of many names, each measured once: the first on this thread, measuring the glyphs
// they need, the rest shared with a second thread while both only read measured glyphs. A name
// that needs a glyph not measured yet, or exact measuring, is left at -1 for later.
std::vector<int> LabelHeights(TextMetrics& metrics, const RowNames& names)
{
    constexpr std::size_t kWarmUpNames = 2000;
    constexpr std::size_t kNamesForTwoThreads = 20000;
    std::vector<int> heights(names.Size(), -1);
    const std::size_t count = names.Size();
    const std::size_t warm = std::min(count, kWarmUpNames);
    for (std::size_t k = 0; k < warm; ++k)
        heights[k] = LabelHeight(metrics, names[static_cast<std::int32_t>(k)]);
    if (count - warm < kNamesForTwoThreads)
        return heights;
    const auto fromKnownGlyphs = [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            const std::string_view name = names[static_cast<std::int32_t>(k)];
            const std::optional<TextEstimate> estimate =
                EstimateFromKnownGlyphs(metrics, reinterpret_cast<const unsigned char*>(name.data()), name.size());
            if (estimate && !estimate->exactOnly)
                heights[k] = estimate->height;
        }
    };
    const std::size_t middle = warm + (count - warm) / 2;
    SecondThread helper([&] { fromKnownGlyphs(middle, count); });
    fromKnownGlyphs(warm, middle);
    helper.Finish();
    return heights;
}

// Row heights are counted by value to find the most frequent; heights are at most
// kTallestRow once limited.
class HeightCounts {
public:
    void Add(int height, std::uint64_t times = 1) { m_counts[static_cast<std::size_t>(std::clamp(height, 0, kTallestRow))] += times; }
    // The most frequent height, the smallest of equally frequent ones.
    int MostFrequent() const
    {
        return static_cast<int>(std::max_element(m_counts.begin(), m_counts.end()) - m_counts.begin());
    }

private:
    std::vector<std::uint64_t> m_counts = std::vector<std::uint64_t>(kTallestRow + 1, 0);
};

}  // namespace

struct TableSizer::CellColumns {
    std::unique_ptr<CandidateSlots> slots;  // of the columns' candidates
    std::vector<ColumnWidth> columns;  // _nRow first
    bool anyRows = false;
};

TableSizer::TableSizer(TableGrid& grid, TableGridModel& model) : m_grid(grid), m_model(model) {}

TableSizer::~TableSizer() = default;

namespace {

// A cell left for the thread that may measure.
struct Deferred {
    CellBytes cell;
    std::size_t column;  // 0 for _nRow
    int row;
};

// What a pass over a run of rows learned.
struct RowScan {
    std::unique_ptr<CandidateSlots> slots;  // of the columns' candidates
    std::vector<ColumnWidth> columns;  // _nRow first
    std::vector<std::pair<int, int>> tall;  // (row, height) above a line of digits, ascending
    std::vector<Deferred> deferred;
    int stoppedAt = 0;  // the first row not scanned
};

// Past this many cells left for later, a frozen pass stops and leaves its remaining rows too:
// the cells of an unusual script would otherwise pile up.
constexpr std::size_t kDeferredAtMost = std::size_t{1} << 16;

#if defined(__GNUC__)
#define QRB_ALWAYS_INLINE __attribute__((always_inline))
#else
#define QRB_ALWAYS_INLINE
#endif

// How the pass takes a column's cells: the commonest inline, the others through ColumnWidth.
enum class CellPath : unsigned char { Unsigned, Real, Text, Other };

std::vector<CellPath> CellPaths(const TableView& table, bool tabularDigits)
{
    std::vector<CellPath> paths;
    paths.reserve(table.ColumnCount());
    for (const ColumnDescriptor& column : table.Columns()) {
        if (column.type == ColumnTypeText)
            paths.push_back(CellPath::Text);
        else if (!tabularDigits)
            paths.push_back(CellPath::Other);
        else
            paths.push_back(IsNumberType(column.type) ? CellPath::Unsigned : CellPath::Real);
    }
    return paths;
}

// Takes a cell the inline path does not: returns its height, or kDeferred.
int AddCell(RowScan& scan, const CellFont& font, int row, std::size_t column, const CellBytes& cell)
{
    const int height = scan.columns[column].Add(font, row, cell);
    if (height == kDeferred)
        scan.deferred.push_back({cell, column, row});
    return height;
}

// How the pass takes each cell: the commonest inline, the others through ColumnWidth; the
// largest plain numbers are gathered apart and given to the columns at the end.
class CellTaker {
public:
    CellTaker(const TableView& table, const CellFont& font, RowScan& scan)
        : m_table(table), m_font(font), m_scan(scan), m_paths(CellPaths(table, font.tabularDigits)),
          m_numbers(m_paths.size())
    {
    }
    ~CellTaker()
    {
        for (std::size_t column = 0; column < m_numbers.size(); ++column)
            m_scan.columns[column + 1].TakeExtremes(m_numbers[column]);
    }
    CellTaker(const CellTaker&) = delete;
    CellTaker& operator=(const CellTaker&) = delete;

    // The height of the row's _nRow cell when it may be taller than a line of digits, else 0.
    int TakeRowId(int row)
    {
        const std::uint32_t rowId = m_table.RowId(static_cast<std::size_t>(row));
        unsigned char id[4];
        for (int k = 0; k < 4; ++k)
            id[k] = static_cast<unsigned char>(rowId >> (8 * k));
        if (m_scan.columns[0].AddPlainNumber(CellBytes{ColumnTypeNumber, id, 4}))
            return 0;
        return AddCell(m_scan, m_font, row, 0, CellBytes{ColumnTypeNumber, id, 4});
    }

    // Inlined, the numbers of a row cost a few instructions each; a call per cell would double that.
    QRB_ALWAYS_INLINE void Take(int row, std::size_t column, const CellBytes& cell, int& height)
    {
        switch (m_paths[column]) {
        case CellPath::Unsigned:
            m_numbers[column].TakeUnsigned(cell);
            return;
        case CellPath::Real:
            if (m_numbers[column].TakeReal(cell))
                return;
            break;
        case CellPath::Text: {
            const int cellHeight = m_scan.columns[column + 1].AddPlainText(m_font, row, cell);
            if (cellHeight != ColumnWidth::kNotTaken) {
                height = std::max(height, cellHeight);
                return;
            }
            break;
        }
        case CellPath::Other:
            break;
        }
        height = std::max(height, AddCell(m_scan, m_font, row, column + 1, cell));
    }

private:
    const TableView& m_table;
    const CellFont& m_font;
    RowScan& m_scan;
    const std::vector<CellPath> m_paths;
    std::vector<NumberExtremes> m_numbers;
};

// From this many columns on, rows are read a block of columns at a time: each row visiting
// every column's state would miss the cache for every cell.
constexpr std::size_t kColumnsForBlocks = 1024;
constexpr std::size_t kColumnsInBlock = 256;

void ScanRowsInBlocks(const TableView& table, const CellFont& font, int begin, int end, RowScan& scan)
{
    CellTaker taker(table, font, scan);
    const auto rows = static_cast<std::size_t>(end - begin);
    std::vector<int> heights(rows, font.lineHeight);
    std::vector<const unsigned char*> next(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = begin + static_cast<int>(i);
        heights[i] = std::max(heights[i], taker.TakeRowId(row));
        next[i] = table.FirstCell(static_cast<std::size_t>(row));
    }
    const std::size_t columns = table.ColumnCount();
    for (std::size_t first = 0; first < columns; first += kColumnsInBlock) {
        const std::size_t last = std::min(columns, first + kColumnsInBlock);
        for (std::size_t i = 0; i < rows; ++i) {
            const int row = begin + static_cast<int>(i);
            int& height = heights[i];
            next[i] = table.VisitCells(next[i], first, last,
                                       [&](std::size_t column, const CellBytes& cell) QRB_ALWAYS_INLINE {
                                           taker.Take(row, column, cell, height);
                                       });
        }
    }
    for (std::size_t i = 0; i < rows; ++i) {
        if (heights[i] > font.lineHeight)
            scan.tall.emplace_back(begin + static_cast<int>(i), heights[i]);
    }
    scan.stoppedAt = end;
}

void ScanRows(const TableView& table, const CellFont& font, int begin, int end, RowScan& scan)
{
    // A frozen pass may stop after any row, so it reads whole rows.
    if (table.ColumnCount() >= kColumnsForBlocks && !font.frozen) {
        ScanRowsInBlocks(table, font, begin, end, scan);
        return;
    }
    CellTaker taker(table, font, scan);
    scan.stoppedAt = end;
    for (int row = begin; row < end; ++row) {
        int height = std::max(font.lineHeight, taker.TakeRowId(row));
        table.VisitRow(static_cast<std::size_t>(row), [&](std::size_t column, const CellBytes& cell)
                                                          QRB_ALWAYS_INLINE { taker.Take(row, column, cell, height); });
        if (height > font.lineHeight)
            scan.tall.emplace_back(row, height);
        if (font.frozen && scan.deferred.size() > kDeferredAtMost) {
            scan.stoppedAt = row + 1;
            break;
        }
    }
}

// Measures the cells a frozen pass left, then scans the rows it did not reach, up to `end`.
void FinishScan(const TableView& table, const CellFont& font, int end, RowScan& scan)
{
    std::vector<std::pair<int, int>> taller;
    for (const Deferred& left : scan.deferred) {
        unsigned char id[4];
        CellBytes cell = left.cell;
        if (left.column == 0) {
            const std::uint32_t rowId = table.RowId(static_cast<std::size_t>(left.row));
            for (int k = 0; k < 4; ++k)
                id[k] = static_cast<unsigned char>(rowId >> (8 * k));
            cell.data = id;
        }
        const int height = scan.columns[left.column].Add(font, left.row, cell);
        if (height > font.lineHeight)
            taller.emplace_back(left.row, height);
    }
    scan.deferred = {};
    ScanRows(table, font, scan.stoppedAt, end, scan);
    if (taller.empty())
        return;
    // A row's height is that of its tallest cell, wherever it was measured.
    scan.tall.insert(scan.tall.end(), taller.begin(), taller.end());
    std::sort(scan.tall.begin(), scan.tall.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& row : scan.tall) {
        if (!merged.empty() && merged.back().first == row.first)
            merged.back().second = std::max(merged.back().second, row.second);
        else
            merged.push_back(row);
    }
    scan.tall = std::move(merged);
}

// The rows measured first, on one thread, so that the glyphs most cells need are measured
// before two threads share them; and the fewest rows worth a second thread.
constexpr int kWarmUpRows = 2000;
constexpr int kRowsForTwoThreads = 20000;

}  // namespace

void TableSizer::MeasureCells()
{
    const TableView& table = m_model.Table();
    wxClientDC dc(m_grid.GetGridWindow());
    TextMetrics metrics(dc, m_grid.GetDefaultCellFont());
    m_lineHeight = metrics.Of('0').height;
    const CellFont font{metrics, AsciiMetrics(metrics, m_lineHeight), m_lineHeight, metrics.HasTabularDigits()};

    const auto freshColumns = [&](RowScan& scan) {
        scan.slots = std::make_unique<CandidateSlots>(table.ColumnCount() + 1, table.RowCount());
        CandidateSlots& slots = *scan.slots;
        scan.columns.reserve(table.ColumnCount() + 1);
        scan.columns.emplace_back(ColumnTypeNumber, font.tabularDigits, slots.Of(0), slots.PerColumn());  // _nRow
        for (std::size_t k = 0; k < table.ColumnCount(); ++k)
            scan.columns.emplace_back(table.Columns()[k].type, font.tabularDigits, slots.Of(k + 1), slots.PerColumn());
    };
    const int rowCount = static_cast<int>(table.RowCount());
    RowScan first;
    freshColumns(first);
    const int warm = std::min(rowCount, kWarmUpRows);
    ScanRows(table, font, 0, warm, first);
    if (rowCount - warm < kRowsForTwoThreads) {
        ScanRows(table, font, warm, rowCount, first);
    } else {
        // Two threads, each over half of the rows left, each with what it learns of the columns.
        CellFont frozen = font;
        frozen.frozen = true;
        const int middle = warm + (rowCount - warm) / 2;
        RowScan second;
        freshColumns(second);
        second.stoppedAt = middle;
        SecondThread helper([&] { ScanRows(table, frozen, middle, rowCount, second); });
        ScanRows(table, frozen, warm, middle, first);
        helper.Finish();
        FinishScan(table, font, middle, first);
        FinishScan(table, font, rowCount, second);
        for (std::size_t col = 0; col < first.columns.size(); ++col)
            first.columns[col].Merge(second.columns[col]);
        first.tall.insert(first.tall.end(), second.tall.begin(), second.tall.end());
    }
    m_tallRows = std::move(first.tall);
    m_columns = std::make_unique<CellColumns>(CellColumns{std::move(first.slots), std::move(first.columns), rowCount > 0});
}

void TableSizer::SizeColumns()
{
    if (!m_columns)
        MeasureCells();
    wxClientDC dc(m_grid.GetGridWindow());
    TextMetrics cells(dc, m_grid.GetDefaultCellFont());
    TextMetrics labels(dc, m_grid.GetLabelFont());
    // One-line ASCII and Chinese texts are summed from pairs of characters where the font
    // allows it, once there are enough to measure: proving a font's pairs the first time costs
    // about as much as measuring a hundred texts (a few hundred microseconds later on). A column
    // measures at most its candidates, often all of them when their estimates tie.
    // Labels, one a column, are in a font of their own: its pairs pay from 256 columns.
    constexpr std::size_t kTextsForPairWidths = 1024;
    constexpr std::size_t kLabelsForPairWidths = 256;
    const auto columnCount = static_cast<std::size_t>(m_grid.GetNumberCols());
    const std::size_t cellTexts = columnCount * std::min(m_model.Table().RowCount(), kCandidatesAtMost);
    if (columnCount >= kLabelsForPairWidths)
        labels.UsePairWidths();
    if (cellTexts >= kTextsForPairWidths)
        cells.UsePairWidths();
    const int margin = ColumnMargin(m_grid);
    std::vector<int> widths(m_grid.GetNumberCols());
    ColumnWidth::Choices choices;
    for (int col = 0; col < m_grid.GetNumberCols(); ++col) {
        const wxString& label = m_model.ColumnLabel(col);
        if (!m_columns->anyRows || col >= static_cast<int>(m_columns->columns.size())) {
            widths[col] = labels.Measure(label).x + margin;
            continue;
        }
        const ColumnWidth& column = m_columns->columns[static_cast<std::size_t>(col)];
        const auto textOf = [&](const Candidate& candidate) {
            // The _nRow cells are made from the row id, not the bytes of the file.
            if (col == 0)
                return m_model.StoredCellText(candidate.row, 0);
            CellTextBuffer buffer;
            return TextFromUtf8(CellTextOf(column.CellOf(candidate), buffer));
        };
        column.MakeChoices(choices);
        int labelWidth = -1;
        int cellWidth = 0;
        // A label summed from pairs of characters costs less than estimating the cells: it is
        // known first, and only cells that could be wider are measured.
        if (const std::optional<wxSize> summed = labels.Summed(label)) {
            labelWidth = summed->x;
            cellWidth = column.Widest(cells, choices, labelWidth, textOf);
            widths[col] = std::max(cellWidth, labelWidth) + margin;
            continue;
        }
        // The label or the cells, whichever promises the wider text, is measured first; the
        // other only when it could still be wider. Most columns of a wide table are as wide
        // as their label, or as their cells, by far.
        const wxScopedCharBuffer utf8 = label.utf8_str();
        const TextEstimate labelEstimate =
            EstimateText(labels, reinterpret_cast<const unsigned char*>(utf8.data()), utf8.length());
        if (labelEstimate.exactOnly || labelEstimate.width >= column.BestEstimate(cells, choices)) {
            labelWidth = labels.Measure(label).x;
            cellWidth = column.Widest(cells, choices, labelWidth, textOf);
        } else {
            cellWidth = column.Widest(cells, choices, 0, textOf);
            if (cellWidth == 0 || !FallsShort(labelEstimate.width, cellWidth))
                labelWidth = labels.Measure(label).x;
        }
        widths[col] = cellWidth == 0 ? labelWidth + margin : std::max(cellWidth, labelWidth) + margin;
    }
    m_grid.SetColumnWidths(widths);
}

void TableSizer::SizeRows()
{
    const int rowCount = m_grid.GetNumberRows();
    if (rowCount == 0)
        return;
    wxClientDC dc(m_grid.GetGridWindow());
    TextMetrics labels(dc, m_grid.GetLabelFont());
    const int numberLabelHeight = labels.Of('0').height;
    const int margin = RowMargin(m_grid);

    // Each distinct name is measured once, however many rows it names; the height of a row
    // whose cells are one line of digits follows from its name alone, kept per name too.
    const RowNames& names = m_model.Names();
    std::vector<int> labelHeights = LabelHeights(labels, names);
    std::vector<int> plainRowHeights(names.Size(), -1);
    const auto labelHeight = [&](std::int32_t name) {
        if (name < 0)
            return numberLabelHeight;
        int& height = labelHeights[static_cast<std::size_t>(name)];
        if (height < 0)
            height = LabelHeight(labels, names[name]);
        return height;
    };
    const auto rowHeight = [&](int cells, std::int32_t name) {
        return std::min(std::max(cells, labelHeight(name)) + margin, kTallestRow);
    };
    const int unnamedRowHeight = rowHeight(m_lineHeight, -1);
    const bool anyNamed = names.Size() > 0;
    // Rows are visited in order, so the tall ones are met by walking their list alongside.
    const auto heightOf = [&](int row, auto& tall) {
        const std::int32_t name = anyNamed ? m_model.NameIndex(row) : -1;
        if (tall != m_tallRows.end() && tall->first == row)
            return rowHeight((tall++)->second, name);
        if (name < 0)
            return unnamedRowHeight;
        int& height = plainRowHeights[static_cast<std::size_t>(name)];
        if (height < 0)
            height = rowHeight(m_lineHeight, name);
        return height;
    };

    HeightCounts counts;
    auto tall = m_tallRows.begin();
    for (int row = 0; row < rowCount; ++row)
        counts.Add(heightOf(row, tall));

    ExtentSizes heights;
    heights.count = rowCount;
    heights.common = counts.MostFrequent();
    tall = m_tallRows.begin();
    for (int row = 0; row < rowCount; ++row) {
        const int height = heightOf(row, tall);
        if (height != heights.common)
            heights.others.emplace_back(row, height);
    }
    // Let go before the grid makes its arrays: with most rows taller than a line, the list
    // of tall rows is eight bytes a row, as much as the grid's heights and ends.
    std::vector<std::pair<int, int>>().swap(m_tallRows);
    m_grid.SetRowHeights(heights);
}
