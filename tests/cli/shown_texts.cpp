// qrb-shown-texts TABLE [CATALOGUE]: what the viewer shows of a table, for the tests to compare
// exports with. Every text is written as the hex of its UTF-8 bytes (as the grid decodes them),
// so that no escaping of the tool under test is relied on:
//   line 1: "types" and each column's type code
//   line 2: "labels" and each column's label
//   then per row: the row id's text, the row's name ("-" when it has none; only with a
//   catalogue and a _NameID column), then each cell's text. Fields are separated by tabs.
#include <cstdio>
#include <optional>
#include <string>

#include "CatalogueInput.h"
#include "CellText.h"
#include "ColumnLabel.h"
#include "Failure.h"
#include "InputTable.h"
#include "Utf8.h"

namespace {

std::string Hex(std::string_view text)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::string shown = RepairUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    std::string out = "x";  // an empty text is still a field
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

void WriteLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: qrb-shown-texts TABLE [CATALOGUE]\n");
        return 2;
    }
    try {
        const InputTable table = InputTable::Read(argv[1]);
        std::optional<Catalogue> catalogue;
        std::optional<RowNaming> naming;
        if (argc == 3) {
            catalogue = Catalogue::Load(argv[2]);
            naming = NameTableRows(table, *catalogue);
        }
        const TableView& view = table.View();
        std::string types = "types";
        std::string labels = "labels";
        for (std::size_t k = 0; k < view.ColumnCount(); ++k) {
            types += "\t" + std::to_string(view.Columns()[k].type);
            labels += "\t" + Hex(table.Labels()[k]);
        }
        WriteLine(types);
        WriteLine(labels);
        CellTextBuffer buffer;
        for (std::size_t row = 0; row < view.RowCount(); ++row) {
            std::string line = Hex(RowIdTextOf(view.RowId(row), buffer));
            if (naming) {
                const auto name = RowNameOf(*naming, row);
                line += "\t" + (name ? Hex(*name) : std::string("-"));
            }
            view.VisitRow(row, [&](std::size_t, const CellBytes& cell) { line += "\t" + Hex(CellTextOf(cell, buffer)); });
            WriteLine(line);
        }
    } catch (const TableError& error) {
        std::fprintf(stderr, "qrb-shown-texts: %s\n", FailureText(error).c_str());
        return 2;
    }
    return 0;
}
