// qrbtool check: decodes each file completely, as the viewer would, and says whether it is valid.
#include <cstdio>
#include <string>
#include <vector>

#include "CommandStatus.h"
#include "Commands.h"
#include "Failure.h"
#include "InputTable.h"
#include "Progress.h"

namespace {

struct CheckOptions {
    bool quiet = false;
    std::vector<std::string> files;
};

void PrintLine(const std::string& line)
{
    // Clears the progress bar's line first so the verdict does not run into it.
    ClearProgressLine();
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void RunCheck(const CheckOptions& options)
{
    Progress progress(options.quiet);
    bool invalid = false;
    bool trouble = false;
    for (const std::string& path : options.files) {
        try {
            // Decodes the whole table, updating the shared progress; any decoding or reading
            // failure comes as a TableError.
            const InputTable table = InputTable::Read(path, &progress);
            PrintLine(path + ": ok (" + std::to_string(table.View().RowCount()) + " x " +
                      std::to_string(table.View().ColumnCount()) + ")\n");
        } catch (const TableError& error) {
            // Ends the progress bar before anything is reported, and the loop goes on to the next
            // file.
            progress.Finish();
            // A file that cannot be read is trouble; a table that is not valid is the finding.
            if (IsReadFailure(error)) {
                ReportFailure(path, error);
                trouble = true;
            } else {
                PrintLine(path + ": " + FailureText(error) + "\n");
                invalid = true;
            }
        }
    }
    // Trouble outranks an invalid table: one unreadable file and one invalid table exit 2, not 1.
    FinishCommand(trouble ? kExitTrouble : invalid ? kExitFound : kExitOk);
}

}  // namespace

void AddCheckCommand(CLI::App& app)
{
    // Shared so the options outlive this function; CLI11 fills the fields while parsing and the
    // callback below reads them through its own copy of the pointer.
    auto options = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand(
        "check", "Decode tables completely, as the viewer does; exit 0 when all are valid, 1 when one is not");
    check->add_flag("-q,--quiet", options->quiet, "No progress bar");
    check->add_option("FILE", options->files, "Table files (.ext, .qrb)")->required();
    check->footer("Prints \"FILE: ok (ROWS x COLUMNS)\" or the viewer's message for each file.\n"
                  "Exit status: 0 all valid, 1 one is not valid, 2 a file could not be read.\n"
                  "Example: qrbtool check *.ext *.qrb");
    // Runs only after parsing has filled the options.
    check->callback([options] { RunCheck(*options); });
}
