// qrbtool: the viewer's command-line companion. Reads Quarrytide tables as the viewer does and
// describes them (info), checks them (check), gets their data out (export) or compares two
// versions (diff).
#include <clocale>
#include <cstdio>

#include <CLI/CLI.hpp>

#include "CommandStatus.h"
#include "Commands.h"
#include "DiffCommand.h"
#include "OutputFile.h"

int main(int argc, char** argv)
{
    // Texts are UTF-8 bytes throughout; the locale must not change how numbers are written.
    std::setlocale(LC_ALL, "C");
    RemoveTemporariesOnSignal();

    CLI::App app("qrbtool: describe, check, export and compare Quarrytide table files (.ext, .qrb)", "qrbtool");
    app.set_version_flag("--version", "qrbtool " QRBTOOL_VERSION);
    app.require_subcommand(1);
    app.fallthrough(false);
    AddInfoCommand(app);
    AddCheckCommand(app);
    AddExportCommand(app);
    AddDiffCommand(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::RuntimeError& status) {
        return status.get_exit_code();
    } catch (const CLI::ParseError& error) {
        const int code = app.exit(error);
        // Help and version end well; any mistake in the arguments is trouble.
        return code == 0 ? kExitOk : kExitTrouble;
    }
    return kExitOk;
}
