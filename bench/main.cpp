// quarrytide-bench: generates tables and a string catalogue, then loads each table through the
// viewer's real window and loader and prints how long every step took and how much memory it used.
// Options: --quick (small inputs, 3 runs), --large (also the tables of gigabytes and tens of
// millions of rows), --runs N, --only ROWSxCOLUMNS or FILE (one input), --keep (keep the inputs),
// --step-clock (print each load's step boundaries on the monotonic clock, for cutting a profile),
// --no-find-copy (leave out the timing of find in cells and of copying a whole table).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>

#include "DialogGuard.h"
#include "FileReader.h"
#include "FindCopyBench.h"
#include "InputGenerator.h"
#include "LoadBench.h"
#include "LoadRecorder.h"
#include "MainFrame.h"
#include "ProcessMemory.h"
#include "QRBEditor.h"
#include "Report.h"
#include "ViewerStartup.h"

namespace {

constexpr std::uint64_t kSeed = 0x51A7'7E5Dull;

struct Options {
    bool quick = false;
    bool large = false;
    bool keep = false;
    bool stepClock = false;
    bool findCopy = true;
    int runs = 5;
    std::string only;
};

[[noreturn]] void Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--quick] [--large] [--runs N (2 or more)] [--only ROWSxCOLUMNS|FILE] [--keep] [--step-clock] [--no-find-copy]\n",
                 program);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv)
{
    Options options;
    bool runsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--quick") {
            options.quick = true;
        } else if (arg == "--large") {
            options.large = true;
        } else if (arg == "--keep") {
            options.keep = true;
        } else if (arg == "--step-clock") {
            options.stepClock = true;
        } else if (arg == "--no-find-copy") {
            options.findCopy = false;
        } else if (arg == "--runs" && i + 1 < argc) {
            options.runs = std::atoi(argv[++i]);
            runsGiven = true;
        } else if (arg == "--only" && i + 1 < argc) {
            options.only = argv[++i];
        } else {
            Usage(argv[0]);
        }
    }
    if (options.quick && !runsGiven)
        options.runs = 3;
    if (options.runs < 2)
        Usage(argv[0]);
    return options;
}

std::vector<TableShape> Inputs(const Options& options)
{
    const std::uint32_t scale = options.quick ? 10 : 1;
    std::vector<TableShape> all = {
        {"items.ext", false, 20000 / scale, 80},
        {"items.qrb", true, 20000 / scale, 80},
        {"quests.qrb", true, 200000 / scale, 80},
        {"drops.ext", false, 1000000 / scale, 20},
        // As many columns as the compact layout can name, in ten rows.
        {"columns.ext", false, 10, 65535 / scale},
        {"numbers.qrb", true, 1000000 / scale, 20, CellMix::Numbers},
        // 200 text cells of "\t\n" 32,767 times and 200 of 65,535 line feeds.
        {"lines.qrb", true, 200 / scale, 3, CellMix::ManyLines},
    };
    if (options.large) {
        all.push_back({"huge.qrb", true, 4000000 / scale, 80});
        all.push_back({"ids.qrb", true, 20000000 / scale, 1});
        all.push_back({"texts.qrb", true, 10000 / scale, 80, CellMix::LongTexts});
    }
    std::vector<TableShape> chosen;
    for (const TableShape& shape : all) {
        const std::string size = std::to_string(shape.rows) + "x" + std::to_string(shape.columns);
        if (options.only.empty() || options.only == size || options.only == shape.fileName)
            chosen.push_back(shape);
    }
    return chosen;
}

std::string MakeFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quarrytide-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("quarrytide-bench: mkdtemp");
        std::exit(1);
    }
    return pattern;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = ParseOptions(argc, argv);
    const std::vector<TableShape> shapes = Inputs(options);
    if (shapes.empty())
        Usage(argv[0]);

    const std::string folder = MakeFolder();
    std::printf("Generating inputs in %s ...\n", folder.c_str());
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const std::uint32_t entries = options.quick ? 15000 : 150000;
    const CatalogueFile catalogue = WriteCatalogue(folder, entries, kSeed);
    std::vector<TableFile> tables;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        tables.push_back(WriteTable(folder, shapes[i], catalogue, kSeed + 1 + i));
    std::printf("... done in %.1f s\n", SecondsSince(start));

    const std::string home = std::filesystem::current_path().string();
    InstallFailFastGuards("quarrytide-bench");
    int viewerArgc = 1;
    char* viewerArgv[] = {argv[0], nullptr};
    if (!StartViewer(viewerArgc, viewerArgv))
        return 1;
    // The loader reads uistring.xml from the working directory.
    if (chdir(folder.c_str()) != 0) {
        std::perror("quarrytide-bench: chdir");
        return 1;
    }
    QRBEditor& app = App();
    LoadRecorder recorder(Reader(), Frame());
    LoadBench bench(app, recorder);
    bench.PrintStepClock(options.stepClock);

    std::vector<InputResult> results;
    std::vector<FindCopyResult> findCopy;
    PrintLegend(options.runs);
    for (const TableFile& table : tables) {
        results.push_back(bench.Run(table, catalogue, options.runs));
        PrintDetails(results.back());
        std::fflush(stdout);
        if (options.findCopy)
            findCopy.push_back(TimeFindAndCopy(app, table, options.runs - 1));
    }
    const RunConditions conditions{MachineDescription(), static_cast<double>(bench.EmptyWindowMemory()),
                                   options.runs - 1, entries};
    PrintSummary(results, conditions);
    if (options.findCopy)
        PrintFindAndCopy(findCopy);

    app.m_fileReader->Reset();
    if (chdir(home.c_str()) != 0)
        std::perror("quarrytide-bench: chdir");
    if (options.keep)
        std::printf("\nInputs kept in %s\n", folder.c_str());
    else
        std::filesystem::remove_all(folder);
    StopViewer();
    return 0;
}
