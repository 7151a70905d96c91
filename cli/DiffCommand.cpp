// qrbtool diff: reads two versions of a table as the viewer does, compares them and writes what
// changed as text, JSON, CSV or HTML; exits 0 when they are the same, 1 when they differ.
#include "DiffCommand.h"

#include <future>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "CatalogueInput.h"
#include "CommandStatus.h"
#include "DiffFormats.h"
#include "Failure.h"
#include "OutputFile.h"
#include "Progress.h"

namespace {

struct DiffOptions {
    std::string format = "text";
    std::string output;
    std::string names;
    bool force = false;
    bool quiet = false;
    std::string oldPath;
    std::string newPath;
};

DiffFormat FormatNamed(const std::string& name)
{
    if (name == "json")
        return DiffFormat::Json;
    if (name == "csv")
        return DiffFormat::Csv;
    if (name == "html")
        return DiffFormat::Html;
    return DiffFormat::Text;
}

[[noreturn]] void Fail(const std::string& problem)
{
    ReportProblem(problem);
    throw CLI::RuntimeError(kExitTrouble);
}

// A table read, or the failure that stopped it, kept to be reported in order.
struct ReadResult {
    std::optional<InputTable> table;
    std::optional<TableError> failure;
};

ReadResult ReadKeepingFailure(const std::string& path, Progress* progress)
{
    try {
        return {InputTable::Read(path, progress), std::nullopt};
    } catch (const TableError& error) {
        return {std::nullopt, error};
    }
}

// Both tables are read at once, the old one on a second thread (reading and checking a large
// table is most of a diff's time), and a problem with each is reported, the old one's first.
// Only this thread draws progress.
std::pair<std::optional<InputTable>, std::optional<InputTable>> ReadBoth(const DiffOptions& options,
                                                                           Progress& progress)
{
    std::future<ReadResult> oldRead =
        std::async(std::launch::async, [&options] { return ReadKeepingFailure(options.oldPath, nullptr); });
    ReadResult newRead = ReadKeepingFailure(options.newPath, &progress);
    ReadResult oldResult = oldRead.get();
    if (oldResult.failure)
        ReportFailure(options.oldPath, *oldResult.failure);
    if (newRead.failure)
        ReportFailure(options.newPath, *newRead.failure);
    return {std::move(oldResult.table), std::move(newRead.table)};
}

std::optional<RowNaming> Names(const InputTable& table, const Catalogue* catalogue)
{
    if (!catalogue)
        return std::nullopt;
    return NameTableRows(table, *catalogue);
}

void Write(const DiffOptions& options, const DiffReport& report)
{
    const DiffFormat format = FormatNamed(options.format);
    if (options.output.empty()) {
        ByteSink sink(1, "standard output");
        WriteDiff(format, report, sink);
        return;
    }
    OutputFile file(options.output, options.force);
    ByteSink sink(file.Descriptor(), options.output);
    WriteDiff(format, report, sink);
    file.Commit();
}

void RunDiff(const DiffOptions& options)
{
    try {
        // Refused before any work: an existing file stays as it is.
        if (!options.output.empty())
            RequireReplaceable(options.output, options.force);
    } catch (const OutputError& error) {
        Fail(error.what());
    }
    std::optional<Catalogue> catalogue;
    if (!options.names.empty()) {
        catalogue = LoadCatalogueOrReport(options.names);
        if (!catalogue)
            FinishCommand(kExitTrouble);
    }

    Progress progress(options.quiet);
    const auto [oldTable, newTable] = ReadBoth(options, progress);
    if (!oldTable || !newTable)
        FinishCommand(kExitTrouble);
    bool differs = false;
    try {
        progress.Start("comparing", 100);
        const TableDiff diff = DiffTables(oldTable->View(), newTable->View(),
                                          [&progress](unsigned percent) { progress.Update(percent); });
        progress.Finish();
        differs = diff.Differs();
        const Catalogue* names = catalogue ? &*catalogue : nullptr;
        // The old table names only the rows it alone has.
        const std::optional<RowNaming> oldNames = diff.removedRows.empty() ? std::nullopt : Names(*oldTable, names);
        const std::optional<RowNaming> newNames = Names(*newTable, names);
        const DiffReport report(*oldTable, *newTable, diff, names != nullptr, oldNames ? &*oldNames : nullptr,
                                newNames ? &*newNames : nullptr);
        Write(options, report);
    } catch (const OutputError& error) {
        progress.Finish();
        Fail(error.what());
    } catch (const std::bad_alloc&) {
        progress.Finish();
        Fail("diff: not enough memory to compare " + options.oldPath + " and " + options.newPath);
    }
    FinishCommand(differs ? kExitFound : kExitOk);
}

}  // namespace

void AddDiffCommand(CLI::App& app)
{
    auto options = std::make_shared<DiffOptions>();
    CLI::App* command = app.add_subcommand(
        "diff", "Compare two versions of a table: rows matched by id, columns by label; exit 0 when the same, 1 when not");
    command->add_option("-f,--format", options->format, "text (default), json, csv or html")
        ->check(CLI::IsMember({"text", "json", "csv", "html"}));
    command->add_option("-o,--output", options->output, "Output file (default: standard output)");
    command->add_option("--names", options->names, "String catalogue (uistring.xml) that names the rows");
    command->add_flag("--force", options->force, "Replace an existing output file");
    command->add_flag("-q,--quiet", options->quiet, "No progress bar");
    command->add_option("OLD", options->oldPath, "The table before (.ext, .qrb)")->required();
    command->add_option("NEW", options->newPath, "The table after")->required();
    command->footer("Exit status: 0 the same, 1 different, 2 trouble.\n"
                    "Examples:\n"
                    "  qrbtool diff --names uistring.xml items-3.1.ext items-3.2.qrb\n"
                    "  qrbtool diff -f html -o patch.html --names uistring.xml items-3.1.ext items-3.2.qrb");
    command->callback([options] { RunDiff(*options); });
}
