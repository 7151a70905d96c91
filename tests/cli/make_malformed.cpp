// qrb-make-malformed FOLDER: writes one table file per way the viewer refuses a table, named
// after the fault (empty.qrb, bad-first-byte.qrb...), for the command-line tool's tests.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "TableBytes.h"

namespace {

// A valid start of a compact table: a text column "Name", then `second`, of `code`.
TableBytes TwoColumns(const char* second = "ID", std::int32_t code = 2)
{
    TableBytes table = TableBytes::Compact();
    table.Column("Name", 1).Column(second, code);
    return table;
}

// Each file is made to pass every check before the one it is named after: the counts fit the
// bytes, so that the decoder gets as far as the fault.
std::vector<std::pair<std::string, std::vector<unsigned char>>> Malformed()
{
    return {
        {"empty", {}},
        {"bad-first-byte", TableBytes::Compact().Tag('X').Column("ID", 2).Bytes()},
        {"header-cut", {0x51, 0, 0, 0, 1, 0}},
        {"bad-tag", TableBytes::Fixed().Tag(0x151).Column("ID", 2).Bytes()},
        {"descriptor-cut", TableBytes::Compact().ColumnCount(2).Column("abcdefghij", 2).U16(20).Raw("abc").Bytes()},
        {"name-too-long", TableBytes::Compact().Column(std::string(65, 'n'), 2).Bytes()},
        {"too-many-columns", TableBytes::Compact().ColumnCount(60000).Column("ID", 2).Bytes()},
        {"too-many-rows", TwoColumns().RowCount(1000000).Row(1).Text("a").U32(1).Bytes()},
        {"row-id-cut", TwoColumns().RowCount(2).Row(1).Text(std::string(20, 'a')).U32(1).Raw({2, 0}).Bytes()},
        {"cell-past-end", TwoColumns().Row(1).Text("abc").Raw({7, 0}).Bytes()},
        {"text-length-past-end", TwoColumns("Title", 1).Row(1).Text("abcd").Raw({3}).Bytes()},
        {"text-past-end", TwoColumns().Row(1).U16(40).Raw("only ten b").Bytes()},
        {"unknown-column-type", TableBytes::Compact().Column("ID", 2).Column("Odd", 7).Bytes()},
        {"undecodable-cell", TableBytes::Compact().Column("ID", 2).Column("Six", 6).Row(1).U32(5).U32(0).Bytes()},
    };
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: qrb-make-malformed FOLDER\n");
        return 2;
    }
    for (const auto& [name, bytes] : Malformed()) {
        const std::string path = std::string(argv[1]) + "/" + name + ".qrb";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // An empty table is one of the cases: fwrite must not be handed its null data pointer.
        const bool written = file && (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
        if (!file || std::fclose(file) != 0 || !written) {
            std::fprintf(stderr, "qrb-make-malformed: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return 0;
}
