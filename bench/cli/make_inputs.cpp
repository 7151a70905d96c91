// qrbtool-bench-inputs FOLDER [ROWS]: the inputs of qrbtool's benchmark. The viewer benchmark's
// 200,000 x 80 table (same generator, same seed) as quests.qrb with its uistring.xml, and a
// later version of it, quests-new.qrb, as a game patch would make it: 1% of the cells changed,
// 100 rows removed, 100 added, and one column added.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FileBuffer.h"
#include "InputGenerator.h"
#include "Random.h"
#include "TableBytes.h"
#include "TableDecoder.h"
#include "TableError.h"

namespace {

// The viewer benchmark's seed; its 200,000 x 80 table is the third it writes.
constexpr std::uint64_t kSeed = 0x51A7'7E5Dull;
constexpr std::uint64_t kTableSeed = kSeed + 3;
constexpr std::uint32_t kRowsRemoved = 100;
constexpr std::uint32_t kRowsAdded = 100;
constexpr unsigned kCellsChangedPerMille = 10;

FileBuffer ReadFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fseek(file, 0, SEEK_END);
    FileBuffer bytes(static_cast<std::size_t>(std::ftell(file)));
    std::fseek(file, 0, SEEK_SET);
    const bool read = std::fread(bytes.Data(), 1, bytes.Size(), file) == bytes.Size();
    std::fclose(file);
    if (!read) {
        std::perror(path.c_str());
        std::exit(1);
    }
    return bytes;
}

// The cell, or a changed copy of it: a number one more, a real one more, a text with a mark.
void CopyCell(TableBytes& out, const CellBytes& cell, bool change)
{
    if (cell.type == ColumnTypeText) {
        std::string text(reinterpret_cast<const char*>(cell.data), cell.size);
        out.Text(change ? text + "*" : text);
    } else if (IsNumberType(cell.type)) {
        out.U32(LoadUnsigned(cell.data) + (change ? 1 : 0));
    } else {
        out.Real(LoadReal(cell.data) + (change ? 1.0f : 0.0f));
    }
}

void Flush(TableBytes& out, std::FILE* file, bool last)
{
    if ((last || out.Pending() > (8u << 20)) && out.Flush(file) == 0 && out.Pending() != 0) {
        std::perror("qrbtool-bench-inputs");
        std::exit(1);
    }
}

void WriteNewVersion(const TableView& old, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    const std::uint32_t rows = static_cast<std::uint32_t>(old.RowCount());
    const std::uint32_t removedEvery = rows / kRowsRemoved;
    TableBytes out = old.Header().tag == kCompactTag ? TableBytes::Compact() : TableBytes::Fixed();
    out.ColumnCount(static_cast<std::uint32_t>(old.ColumnCount() + 1)).RowCount(rows - kRowsRemoved + kRowsAdded);
    for (const ColumnDescriptor& column : old.Columns())
        out.Column(std::string(ColumnName(column)), column.type);
    out.Column("Durability", 2);
    Random random(kTableSeed ^ 0xD1FF);
    std::uint32_t highestId = 0;
    for (std::uint32_t row = 0; row < rows; ++row) {
        highestId = std::max(highestId, old.RowId(row));
        if (row % removedEvery == removedEvery / 2)
            continue;
        out.Row(old.RowId(row));
        old.VisitRow(row, [&](std::size_t, const CellBytes& cell) { CopyCell(out, cell, random.PerMille(kCellsChangedPerMille)); });
        out.U32(random.Between(0, 1000));
        Flush(out, file, false);
    }
    // Added rows copy a row's cells under a new id.
    for (std::uint32_t k = 0; k < kRowsAdded; ++k) {
        out.Row(highestId + 1 + k);
        old.VisitRow(k, [&](std::size_t, const CellBytes& cell) { CopyCell(out, cell, false); });
        out.U32(k);
    }
    Flush(out, file, true);
    if (std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qrbtool-bench-inputs FOLDER [ROWS]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto rows = static_cast<std::uint32_t>(argc == 3 ? std::strtoul(argv[2], nullptr, 10) : 200000);
    const CatalogueFile catalogue = WriteCatalogue(folder, 150000, kSeed);
    const TableFile table = WriteTable(folder, {"quests.qrb", true, rows, 80}, catalogue, kTableSeed);
    const FileBuffer bytes = ReadFile(table.path);
    try {
        const TableView old = DecodeTable(bytes.Data(), bytes.Size());
        WriteNewVersion(old, folder + "/quests-new.qrb");
    } catch (const TableError&) {
        std::fprintf(stderr, "qrbtool-bench-inputs: the generated table does not decode\n");
        return 1;
    }
    std::printf("%s\n%s/quests-new.qrb\n%s\n", table.path.c_str(), folder.c_str(), catalogue.path.c_str());
    return 0;
}
