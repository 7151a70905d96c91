// The generated table files: a _NameID column first, then integers, reals and texts
// interleaved in the proportions of the game's wide or narrow tables, streamed to disk.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "InputGenerator.h"
#include "SampleText.h"
#include "TableBytes.h"

namespace {

enum class Kind { NameId, Count, RefId, Flag, Mask, Rate, Amount, Code, Title, Desc, LongText, TabLines, LineFeeds };

struct KindInfo {
    Kind kind;
    const char* name;
    int wideWeight;    // columns of this kind per 79 in an 80-column table
    int narrowWeight;  // per 19 in a 20-column table
};

const std::array<KindInfo, 9> kKinds = {{
    {Kind::Count, "Count", 15, 4},
    {Kind::RefId, "RefId", 10, 3},
    {Kind::Flag, "IsFlag", 8, 2},
    {Kind::Mask, "Mask", 8, 2},
    {Kind::Rate, "Rate", 7, 2},
    {Kind::Amount, "Amount", 7, 2},
    {Kind::Code, "IconCode", 15, 2},
    {Kind::Title, "Title", 7, 1},
    {Kind::Desc, "Desc", 2, 1},
}};

struct Column {
    Kind kind;
    std::string name;
    std::int32_t type;
};

// Split `total` columns over the kinds by weight (largest remainder), at least one of each
// where there is room.
std::vector<int> CountsByKind(int total, bool wide)
{
    int weightSum = 0;
    for (const KindInfo& info : kKinds)
        weightSum += wide ? info.wideWeight : info.narrowWeight;
    std::vector<int> counts;
    std::vector<std::pair<double, std::size_t>> remainders;
    int given = 0;
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        const double share = static_cast<double>(wide ? kKinds[i].wideWeight : kKinds[i].narrowWeight) * total / weightSum;
        counts.push_back(static_cast<int>(share));
        given += counts.back();
        remainders.emplace_back(share - counts.back(), i);
    }
    std::sort(remainders.begin(), remainders.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; given < total; ++i, ++given)
        ++counts[remainders[i % remainders.size()].second];
    return counts;
}

std::int32_t TypeOf(Kind kind, int ordinal)
{
    switch (kind) {
    case Kind::Code:
    case Kind::Title:
    case Kind::Desc:
        return 1;
    case Kind::Rate:
    case Kind::Amount:
        return ordinal % 2 == 0 ? 4 : 5;
    default:
        return kind == Kind::NameId || ordinal % 2 == 0 ? 2 : 3;
    }
}

// A column of the game's mix as the shape's cells want it: a text column of a numbers-only
// table holds counts, every column of a long-text table long texts, the columns of a
// many-line table (`ordinal` counts them from 1) each kind of many-line text in turn.
void ApplyMix(Column& column, CellMix cells, std::size_t ordinal)
{
    if (column.kind == Kind::NameId)
        return;
    if (cells == CellMix::Numbers && column.type == 1) {
        column.kind = Kind::Count;
        column.type = 2;
    } else if (cells == CellMix::LongTexts) {
        column.kind = Kind::LongText;
        column.type = 1;
    } else if (cells == CellMix::ManyLines) {
        const bool tabs = ordinal % 2 == 1;
        column.kind = tabs ? Kind::TabLines : Kind::LineFeeds;
        column.name = std::string(tabs ? "TabLines_" : "LineFeeds_") + std::to_string((ordinal + 1) / 2);
        column.type = 1;
    }
}

// Kinds spread evenly over the row, as a game table mixes them.
std::vector<Column> PlanColumns(std::uint32_t columns, CellMix cells)
{
    std::vector<Column> plan;
    if (columns == 0)
        return plan;
    plan.push_back({Kind::NameId, "_NameID", 2});
    const int others = static_cast<int>(columns) - 1;
    const std::vector<int> counts = CountsByKind(others, columns >= 40);
    std::vector<std::pair<double, std::size_t>> slots;
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        for (int i = 0; i < counts[k]; ++i)
            slots.emplace_back((i + 0.5) / counts[k], k);
    }
    std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> seen(kKinds.size(), 0);
    for (const auto& slot : slots) {
        const KindInfo& info = kKinds[slot.second];
        const int ordinal = seen[slot.second]++;
        plan.push_back({info.kind, std::string(info.name) + "_" + std::to_string(ordinal + 1), TypeOf(info.kind, ordinal)});
        ApplyMix(plan.back(), cells, plan.size() - 1);
    }
    return plan;
}

TableBytes StartTable(const TableShape& shape, const std::vector<Column>& plan)
{
    TableBytes out = shape.fixedLayout ? TableBytes::Fixed() : TableBytes::Compact();
    out.ColumnCount(shape.columns).RowCount(shape.rows);
    for (const Column& column : plan)
        out.Column(column.name, column.type);
    return out;
}

// Chinese descriptions run together to 500 bytes, cut at a character's start.
std::string LongText(Random& random)
{
    constexpr std::size_t kSize = 500;
    std::string text;
    while (text.size() < kSize)
        text += Description(random, 1);
    std::size_t size = kSize;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    text.resize(size);
    return text;
}

void WriteCell(TableBytes& out, Kind kind, Random& random)
{
    switch (kind) {
    case Kind::Count:
        out.U32(random.PerMille(900) ? random.Between(0, 100) : random.Between(101, 99999));
        return;
    case Kind::RefId:
        out.U32(random.PerMille(200) ? 0 : random.Between(100000, 999999));
        return;
    case Kind::Flag:
        out.U32(random.Between(0, 1));
        return;
    case Kind::Mask:
        out.U32(random.PerMille(20) ? 0xFFFFFFFFu : random.Between(0, 4000000000u));
        return;
    case Kind::Rate:
        out.Real(static_cast<float>(random.Between(0, 1000)) / 1000.0f);
        return;
    case Kind::Amount: {
        const float magnitude = std::round(static_cast<float>(random.Unit()) * 10000000.0f) / 100.0f;
        out.Real(random.PerMille(30) ? -magnitude / 100.0f : magnitude);
        return;
    }
    case Kind::Code:
        out.Text(random.PerMille(100) ? std::string() : CodeText(random));
        return;
    case Kind::Title:
        out.Text(random.PerMille(200) ? std::string() : ChineseName(random));
        return;
    case Kind::Desc:
        if (random.PerMille(500))
            out.Text({});
        else
            out.Text(Description(random, random.PerMille(5) ? static_cast<int>(random.Between(2, 3)) : 1));
        return;
    case Kind::LongText:
        out.Text(LongText(random));
        return;
    case Kind::TabLines: {
        // Each line a tab: a text measured only exactly, with the most lines a cell can hold.
        std::string text;
        for (int i = 0; i < 32767; ++i)
            text += "\t\n";
        out.Text(text);
        return;
    }
    case Kind::LineFeeds:
        out.Text(std::string(65535, '\n'));
        return;
    case Kind::NameId:
        break;
    }
}

class NameIds {
public:
    NameIds(const CatalogueFile& catalogue, std::uint32_t rows) : m_mids(catalogue.mids), m_rows(rows) {}

    // The identifier of row `row`; counts it in `named` when the catalogue holds it.
    std::uint32_t Of(std::uint32_t row, Random& random, std::uint32_t& named) const
    {
        const std::size_t entries = m_mids.size();
        if (entries < 2)
            return 1;
        if (row + 1 == m_rows) {
            ++named;
            return m_mids.back();
        }
        std::size_t k = static_cast<std::size_t>(std::uint64_t{row} * (entries - 1) / std::max<std::uint32_t>(m_rows - 1, 1));
        k = std::min(k, entries - 2);
        if (random.PerMille(100))
            return m_mids[k] + 1;  // mids are even: an odd identifier is never in the catalogue
        if (random.PerMille(10))
            k = random.Between(0, static_cast<std::uint32_t>(entries - 2));
        ++named;
        return m_mids[k];
    }

private:
    const std::vector<std::uint32_t>& m_mids;
    std::uint32_t m_rows;
};

}  // namespace

TableFile WriteTable(const std::string& folder, const TableShape& shape, const CatalogueFile& catalogue,
                     std::uint64_t seed)
{
    TableFile table{shape, folder + "/" + shape.fileName, 0, 0};
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(table.path.c_str(), "wb"), std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + table.path);

    const std::vector<Column> plan = PlanColumns(shape.columns, shape.cells);
    TableBytes out = StartTable(shape, plan);
    Random random(seed);
    const NameIds nameIds(catalogue, shape.rows);
    for (std::uint32_t row = 0; row < shape.rows; ++row) {
        out.Row(row * 3 + 10001);
        for (const Column& column : plan) {
            if (column.kind == Kind::NameId)
                out.U32(nameIds.Of(row, random, table.namedRows));
            else
                WriteCell(out, column.kind, random);
        }
        if (out.Pending() > (1 << 20))
            table.bytes += out.Flush(file.get());
    }
    table.bytes += out.Flush(file.get());
    if (std::ferror(file.get()))
        throw std::runtime_error("cannot write " + table.path);
    return table;
}
