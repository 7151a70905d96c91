// qrbtool info: a table's layout, size and columns, as text or as one JSON object per file.
#include <cstdio>
#include <string>
#include <vector>

#include "CommandStatus.h"
#include "Commands.h"
#include "InputTable.h"
#include "JsonText.h"

namespace {

// Filled in by CLI11 and read by RunInfo; format is text or json, and at least one file is
// required.
struct InfoOptions {
    std::string format = "text";
    std::vector<std::string> files;
};

std::string TextInfo(const InputTable& table)
{
    const TableView& view = table.View();
    std::string out = table.Path() + ": " + (table.IsCompact() ? "compact" : "fixed") + " layout, " +
                      std::to_string(view.RowCount()) + " rows, " + std::to_string(view.ColumnCount()) +
                      " columns, " + std::to_string(table.FileSize()) + " bytes\n";
    // A table with no columns gets only its summary line, without the column header.
    if (view.ColumnCount() == 0)
        return out;
    out += "  column  type  label\n";
    for (std::size_t k = 0; k < view.ColumnCount(); ++k) {
        char line[32];
        // Positions count from 1 and are right-aligned in 6 places, type codes in 4. For example,
        // column 3 of type 7 gives "       3     7  ", and then its label.
        std::snprintf(line, sizeof(line), "  %6zu  %4d  ", k + 1, static_cast<int>(view.Columns()[k].type));
        out += line + table.Labels()[k] + "\n";
    }
    return out;
}

std::string JsonInfo(const InputTable& table)
{
    const TableView& view = table.View();
    std::string out = "{\"file\":";
    AppendJsonString(out, table.Path());
    out += ",\"layout\":";
    out += table.IsCompact() ? "\"compact\"" : "\"fixed\"";
    out += ",\"rows\":" + std::to_string(view.RowCount());
    out += ",\"column_count\":" + std::to_string(view.ColumnCount());
    out += ",\"size\":" + std::to_string(table.FileSize());
    out += ",\"columns\":[";
    for (std::size_t k = 0; k < view.ColumnCount(); ++k) {
        // Every column object after the first is preceded by a comma, so the array stays valid
        // JSON.
        out += k == 0 ? "{\"position\":" : ",{\"position\":";
        out += std::to_string(k + 1) + ",\"label\":";
        AppendJsonString(out, table.Labels()[k]);
        out += ",\"type\":" + std::to_string(view.Columns()[k].type) + "}";
    }
    out += "]}\n";
    return out;
}

void RunInfo(const InfoOptions& options)
{
    int status = kExitOk;
    bool first = true;
    for (const std::string& path : options.files) {
        const std::optional<InputTable> table = ReadTableOrReport(path);
        if (!table) {
            // A file that cannot be read is reported and then skipped; the status stays at
            // trouble, and the remaining files are still described.
            status = kExitTrouble;
            continue;
        }
        const bool text = options.format == "text";
        // Text reports are separated by a blank line, with none before the first. JSON gets none,
        // so each object stays on a line of its own.
        if (text && !first)
            std::fputc('\n', stdout);
        first = false;
        const std::string out = text ? TextInfo(*table) : JsonInfo(*table);
        std::fwrite(out.data(), 1, out.size(), stdout);
        // The flush after each file makes each report appear as soon as its file is done.
        std::fflush(stdout);
    }
    FinishCommand(status);
}

}  // namespace

void AddInfoCommand(CLI::App& app)
{
    auto options = std::make_shared<InfoOptions>();
    CLI::App* info = app.add_subcommand("info", "Describe tables: layout, rows, columns, size and each column's label and type code");
    info->add_option("-f,--format", options->format, "text (default) or json (one object per file, one per line)")
        ->check(CLI::IsMember({"text", "json"}));
    info->add_option("FILE", options->files, "Table files (.ext, .qrb)")->required();
    info->footer("Example: qrbtool info -f json items.ext skills.qrb");
    info->callback([options] { RunInfo(*options); });
}
