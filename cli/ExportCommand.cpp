// qrbtool export: tables out as CSV, TSV, JSON, JSON lines, an SQLite database or an Excel
// workbook, every cell as the viewer shows it, optionally with each row's name.
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CatalogueInput.h"
#include "CommandStatus.h"
#include "Commands.h"
#include "Failure.h"
#include "OutputFile.h"
#include "SqliteExport.h"
#include "TextExport.h"
#include "XlsxExport.h"

namespace {

// Filled in by the CLI11 options in AddExportCommand, then read once by RunExport after parsing;
// format is checked there against the six names and defaults to csv.
struct ExportOptions {
    std::string format = "csv";
    std::string output;
    std::string names;
    bool force = false;
    bool bom = false;
    bool quiet = false;
    std::vector<std::string> files;
};

// The two formats that put every input into one output file through a TableCollection, so they
// always need -o and never go to a folder or to standard output.
bool IsCollectionFormat(const std::string& format)
{
    return format == "sqlite" || format == "xlsx";
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    // stat follows links, so a link to a folder counts as one; a path that is missing or cannot be
    // looked at counts as no folder.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Whether a workbook of these inputs may pass the 4 GB a plain zip holds: sheets in XML take
// several times the bytes of the table.
bool NeedsZip64(const std::vector<std::string>& files)
{
    // 512 << 20 is 536,870,912 bytes. Two inputs of 300 MB each total 600 MB, which is more than
    // this, so the workbook is asked for zip64. Inputs that stat cannot see add nothing to the
    // total.
    constexpr std::uint64_t kLargeInputs = std::uint64_t{512} << 20;
    std::uint64_t total = 0;
    for (const std::string& path : files) {
        struct stat status;
        if (stat(path.c_str(), &status) == 0)
            total += static_cast<std::uint64_t>(status.st_size);
    }
    return total > kLargeInputs;
}

// A mistake in the options, found before any work.
std::optional<std::string> OptionsProblem(const ExportOptions& options)
{
    // The first problem found is the one reported. For example, `-f json a b` with no -o gives
    // "several inputs need -o FOLDER", while a single input with no -o is allowed and goes to
    // standard output.
    const bool collection = IsCollectionFormat(options.format);
    if (options.bom && options.format != "csv" && options.format != "tsv")
        return "--bom applies to csv and tsv only";
    if (collection && options.output.empty())
        return options.format + " export needs -o FILE";
    if (!collection && options.files.size() > 1 && options.output.empty())
        return "several inputs need -o FOLDER";
    return std::nullopt;
}

// Where the running export reads its inputs and names its rows.
class Exporter {
public:
    // m_options is a reference, so the options must outlive the Exporter; RunExport holds both for
    // the whole run.
    Exporter(const ExportOptions& options, const Catalogue* catalogue)
        : m_options(options), m_catalogue(catalogue), m_progress(options.quiet)
    {
    }

    int Run()
    {
        // Collections are tested first because they take all inputs together. With no -o,
        // OptionsProblem has already refused several inputs, so front() is the only one. One input
        // with an -o that names an existing folder is written into that folder.
        if (IsCollectionFormat(m_options.format))
            ToCollection();
        else if (m_options.output.empty())
            ToStandardOutput(m_options.files.front());
        else if (m_options.files.size() == 1 && !IsFolder(m_options.output))
            ToFile(m_options.files.front(), m_options.output);
        else
            ToFolder();
        // A failed input does not stop the others; it only turns the exit status to trouble at the
        // end.
        return m_failed ? kExitTrouble : kExitOk;
    }

private:
    std::optional<InputTable> Read(const std::string& path)
    {
        // ReadTableOrReport has already written the failure to standard error, so this only marks
        // the run as failed.
        std::optional<InputTable> table = ReadTableOrReport(path, &m_progress);
        if (!table) {
            m_failed = true;
            return table;
        }
        // Names are cleared for each table so that one table's names never reach the next.
        // Describe points into m_naming, so what it returns is valid only until the next Read.
        m_naming.reset();
        if (m_catalogue)
            m_naming = NameTableRows(*table, *m_catalogue);
        return table;
    }

    ExportTable Describe(const InputTable& table) const
    {
        return ExportTable{table, m_naming ? &*m_naming : nullptr};
    }

    void WriteStream(const InputTable& table, ByteSink& sink)
    {
        m_progress.Start(FileNameOf(table.Path()), table.View().RowCount());
        const ExportTable described = Describe(table);
        const std::string& format = m_options.format;
        // Everything that is not csv or tsv is json or jsonl here; the lines flag is true only for
        // jsonl.
        if (format == "csv" || format == "tsv")
            WriteSeparated(described, format == "csv" ? Separated::Csv : Separated::Tsv, m_options.bom, sink, m_progress);
        else
            WriteJson(described, format == "jsonl", sink, m_progress);
        m_progress.Finish();
    }

    void ToStandardOutput(const std::string& path)
    {
        const std::optional<InputTable> table = Read(path);
        if (!table)
            return;
        try {
            // Descriptor 1 is standard output; the name is used in its error messages.
            ByteSink sink(1, "standard output");
            WriteStream(*table, sink);
        } catch (const OutputError& error) {
            Fail(error);
        }
    }

    void ToFile(const std::string& path, const std::string& target)
    {
        try {
            // Refused before the input is read: an existing file stays as it is.
            RequireReplaceable(target, m_options.force);
            const std::optional<InputTable> table = Read(path);
            if (!table)
                return;
            // Commit is reached only after the whole stream is written; an OutputError thrown on
            // the way skips it and goes to Fail.
            OutputFile file(target, m_options.force);
            ByteSink sink(file.Descriptor(), target);
            WriteStream(*table, sink);
            file.Commit();
        } catch (const OutputError& error) {
            Fail(error);
        }
    }

    void ToFolder()
    {
        const std::string& folder = m_options.output;
        // The second IsFolder accepts a folder that appeared between the first check and mkdir,
        // where mkdir fails because the folder exists.
        if (!IsFolder(folder) && mkdir(folder.c_str(), 0777) != 0 && !IsFolder(folder)) {
            Fail(OutputError(folder + ": cannot make the folder"));
            return;
        }
        // Each output is named from the input's stem passed through names.Take, which sees every
        // stem of this run, plus the format as its extension.
        UniqueNames names;
        for (const std::string& path : m_options.files)
            ToFile(path, folder + "/" + names.Take(StemOf(path)) + "." + m_options.format);
    }

    void ToCollection()
    {
        try {
            OutputFile file(m_options.output, m_options.force);
            // The descriptor is closed so that the collection writer can open the temporary path
            // itself.
            file.CloseDescriptor();
            std::unique_ptr<TableCollection> collection = OpenCollection(file.TemporaryPath());
            bool added = false;
            for (const std::string& path : m_options.files)
                added = AddTo(*collection, path) || added;
            if (!added)
                return;  // nothing worth a file: the temporary one goes
            // Finish, then destroying the collection, both come before Commit, so the temporary
            // file is complete and closed when it takes the output's place.
            collection->Finish();
            collection.reset();
            file.Commit();
        } catch (const OutputError& error) {
            Fail(error);
        }
    }

    std::unique_ptr<TableCollection> OpenCollection(const std::string& path) const
    {
        // Only the SQLite export is given the catalogue; the workbook gets the zip64 choice
        // instead.
        if (m_options.format == "sqlite")
            return std::make_unique<SqliteExport>(path, m_options.output, m_catalogue);
        return std::make_unique<XlsxExport>(path, m_options.output, NeedsZip64(m_options.files));
    }

    bool AddTo(TableCollection& collection, const std::string& path)
    {
        const std::optional<InputTable> table = Read(path);
        if (!table)
            return false;
        try {
            // A TableRefused input is reported and left out, while the inputs after it are still
            // added.
            collection.AddTable(Describe(*table), table->Stem(), m_progress);
            m_progress.Finish();
            return true;
        } catch (const TableRefused& refused) {
            m_progress.Finish();
            ReportProblem(path, refused.what());
            m_failed = true;
            return false;
        }
    }

    void Fail(const OutputError& error)
    {
        // Finishing the progress first keeps the bar from being left half drawn above the message.
        m_progress.Finish();
        ReportProblem(error.what());
        m_failed = true;
    }

    const ExportOptions& m_options;
    const Catalogue* m_catalogue;
    Progress m_progress;
    std::optional<RowNaming> m_naming;
    bool m_failed = false;
};

void RunExport(const ExportOptions& options)
{
    // An option problem ends the command with kExitTrouble before any input or catalogue is read.
    if (const auto problem = OptionsProblem(options)) {
        ReportProblem("export: " + *problem);
        FinishCommand(kExitTrouble);
    }
    std::optional<Catalogue> catalogue;
    // The catalogue is loaded once and used for every input; without --names, m_catalogue is null
    // and no rows are named.
    if (!options.names.empty()) {
        catalogue = LoadCatalogueOrReport(options.names);
        if (!catalogue)
            FinishCommand(kExitTrouble);
    }
    Exporter exporter(options, catalogue ? &*catalogue : nullptr);
    FinishCommand(exporter.Run());
}

}  // namespace

void AddExportCommand(CLI::App& app)
{
    // The shared_ptr keeps the options alive in the callback after this function returns. CLI11
    // writes the fields while parsing, and the callback reads them afterwards.
    auto options = std::make_shared<ExportOptions>();
    CLI::App* command = app.add_subcommand("export", "Write tables out as CSV, TSV, JSON, JSON lines, SQLite or Excel");
    command->add_option("-f,--format", options->format, "csv (default), tsv, json, jsonl, xlsx or sqlite")
        ->check(CLI::IsMember({"csv", "tsv", "json", "jsonl", "xlsx", "sqlite"}));
    command->add_option("-o,--output", options->output,
                        "Output file; a folder for several inputs in csv, tsv, json or jsonl (default: standard output)");
    command->add_option("--names", options->names, "String catalogue (uistring.xml) that names rows in a _name column");
    command->add_flag("--force", options->force, "Replace an existing output file");
    command->add_flag("--bom", options->bom, "Start CSV and TSV with a UTF-8 byte order mark");
    command->add_flag("-q,--quiet", options->quiet, "No progress bar");
    // required() makes at least one FILE necessary, which Run relies on when it calls
    // files.front().
    command->add_option("FILE", options->files, "Table files (.ext, .qrb)")->required();
    command->footer(
        "Columns: _nRow, then _name with --names (for tables with a _NameID column), then the table's.\n"
        "sqlite and xlsx need -o; several inputs of the other formats need -o FOLDER.\n"
        "Examples:\n"
        "  qrbtool export --names uistring.xml items.qrb > items.csv\n"
        "  qrbtool export -f json -o out/ *.qrb\n"
        "  qrbtool export -f sqlite -o game.db --names uistring.xml *.ext *.qrb\n"
        "See man qrbtool for each format's rules.");
    command->callback([options] { RunExport(*options); });
}
