// qrb-write-table: writes a table file from a tab-separated description, for scripts (the
// end-to-end tests, examples) that need a table without a byte writer of their own.
//
//   qrb-write-table [--fixed] OUT < description
//
// The first line names the columns as NAME:CODE, separated by tabs. Each further line is a row:
// its id, then one field per column. Integers (codes 2, 3) are decimal, reals (4, 5) as read by
// strtof, texts (code 1) UTF-8 with \t, \n, \r and \\ for a tab, a line feed, a carriage return
// and a backslash.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "TableBytes.h"

namespace {

struct Column {
    std::string name;
    int type;
};

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "qrb-write-table: %s\n", message.c_str());
    std::exit(2);
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::string Unescape(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const char next = field[++i];
        text += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
}

std::uint32_t Unsigned(const std::string& field)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(field.c_str(), &end, 10);
    if (field.empty() || *end != '\0' || value > 0xFFFFFFFFull)
        Fail("not a 32-bit unsigned number: " + field);
    return static_cast<std::uint32_t>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    bool fixed = false;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fixed") == 0)
            fixed = true;
        else
            out = argv[i];
    }
    if (!out)
        Fail("usage: qrb-write-table [--fixed] OUT < description");

    std::string line;
    if (!std::getline(std::cin, line))
        Fail("no column line");
    TableBytes table = fixed ? TableBytes::Fixed() : TableBytes::Compact();
    std::vector<Column> columns;
    if (!line.empty()) {
        for (const std::string& field : Split(line)) {
            const std::size_t colon = field.rfind(':');
            if (colon == std::string::npos)
                Fail("a column is NAME:CODE, not " + field);
            columns.push_back({field.substr(0, colon), std::atoi(field.c_str() + colon + 1)});
            table.Column(columns.back().name, columns.back().type);
        }
    }
    while (std::getline(std::cin, line)) {
        const std::vector<std::string> fields = Split(line);
        if (fields.size() != columns.size() + 1)
            Fail("a row needs an id and " + std::to_string(columns.size()) + " fields: " + line);
        table.Row(Unsigned(fields[0]));
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const std::string& field = fields[k + 1];
            if (columns[k].type == 1)
                table.Text(Unescape(field));
            else if (columns[k].type == 4 || columns[k].type == 5)
                table.Real(std::strtof(field.c_str(), nullptr));
            else
                table.U32(Unsigned(field));
        }
    }
    std::FILE* file = std::fopen(out, "wb");
    if (!file)
        Fail(std::string("cannot write ") + out);
    const std::vector<unsigned char> bytes = table.Bytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written)
        Fail(std::string("cannot write ") + out);
    return 0;
}
