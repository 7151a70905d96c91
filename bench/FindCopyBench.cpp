// Times the cell search through the find window's event and the copy through wxID_COPY, as the
// keys and the context menu reach them.
#include "FindCopyBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <wx/clipbrd.h>
#include <wx/fdrepdlg.h>

#include "MainFrame.h"
#include "QRBEditor.h"
#include "TableGrid.h"

namespace {

using Clock = std::chrono::steady_clock;

// Writes the message to stderr and ends the process with status 1, so a failed check never reaches
// the printed table; being [[noreturn]], it can stand where a function would otherwise need a
// return.
[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "quarrytide-bench: %s\n", message.c_str());
    std::exit(1);
}

// Milliseconds since `start` on the steady clock, which a change of the system clock cannot move
// backwards.
double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time used by all threads of this process so far, in milliseconds: for example, tv_sec
// 2 and tv_nsec 500000 give 2000.5.
double ProcessCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

// ProcessEvent runs the handlers synchronously, so both times cover the whole command. The
// processor clock is read before the wall clock at the start and after it at the end, so the
// processor span encloses the wall span.
Timing TimeCommand(MainFrame& frame, wxEvent& event)
{
    const double cpuStart = ProcessCpuMilliseconds();
    const Clock::time_point start = Clock::now();
    frame.GetEventHandler()->ProcessEvent(event);
    return Timing{MillisecondsSince(start), ProcessCpuMilliseconds() - cpuStart};
}

// The cursor is put back on the top-left cell first, so every run starts its downward search from
// the same place. A search that finds nothing must leave the cursor there; a moved cursor means a
// cell matched, and the process fails.
Timing TimeFindNone(MainFrame& frame)
{
    wxGrid& grid = *frame.m_gridExt;
    grid.SetGridCursor(0, 0);
    wxFindDialogEvent event(wxEVT_FIND, wxID_ANY);
    event.SetFindString(L"没有这个值#");
    event.SetFlags(wxFR_DOWN);
    const Timing time = TimeCommand(frame, event);
    if (grid.GetGridCursorRow() != 0 || grid.GetGridCursorCol() != 0)
        Fail("the search for a text no cell holds moved the cursor");
    return time;
}

// Only the copy is timed; select-all runs untimed just before it. The selection is cleared
// afterwards, so the next find starts without one.
Timing TimeCopyAll(MainFrame& frame)
{
    wxCommandEvent selectAll(wxEVT_MENU, wxID_SELECTALL);
    frame.GetEventHandler()->ProcessEvent(selectAll);
    wxCommandEvent copy(wxEVT_MENU, wxID_COPY);
    const Timing time = TimeCommand(frame, copy);
    frame.m_gridExt->ClearSelection();
    {
        // The locker opens the clipboard and closes it at the end of the block; it tests false
        // when the clipboard could not be opened.
        wxClipboardLocker locker;
        if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT))
            Fail("copying all cells left no text on the clipboard");
        // Frees the copied text before the next load is measured.
        wxTheClipboard->Clear();
    }
    return time;
}

// Keeps one decimal below 10 ms: 3.456 gives "3.5 ms" and 123.4 gives "123 ms".
std::string Milliseconds(double ms)
{
    char text[32];
    std::snprintf(text, sizeof(text), ms < 10 ? "%.1f ms" : "%.0f ms", ms);
    return text;
}

}  // namespace

FindCopyResult TimeFindAndCopy(QRBEditor& app, const TableFile& table, int runs)
{
    MainFrame& frame = *app.m_mainFrame;
    // Comparing the grid's row count with the table's is the only check that this table is the one
    // loaded.
    if (frame.m_gridExt->GetNumberRows() != static_cast<int>(table.shape.rows))
        Fail(table.shape.fileName + " is not the loaded table");
    FindCopyResult result;
    result.fileName = table.shape.fileName;
    result.rows = table.shape.rows;
    result.columns = table.shape.columns;
    // One untimed find and one untimed copy come first, so first-use costs stay out of the
    // samples.
    TimeFindNone(frame);
    TimeCopyAll(frame);
    for (int run = 0; run < runs; ++run) {
        const Timing find = TimeFindNone(frame);
        result.findNone.Add(find.wall);
        result.findNoneCpu.Add(find.cpu);
        const Timing copy = TimeCopyAll(frame);
        result.copyAll.Add(copy.wall);
        result.copyAllCpu.Add(copy.cpu);
    }
    return result;
}

void PrintFindAndCopy(const std::vector<FindCopyResult>& results)
{
    std::printf("\nFind in cells and copy (medians of the timed runs after a warm-up, range in brackets; processor time)\n");
    std::printf("  %-14s %16s %32s %10s %34s %10s\n", "input", "rows x columns", "find, no match", "cpu",
                "select all + copy", "cpu");
    // Formats a set of samples as "median (min - max)".
    const auto spread = [](const Samples& samples) {
        return Milliseconds(samples.Median()) + " (" + Milliseconds(samples.Min()) + " - " + Milliseconds(samples.Max()) + ")";
    };
    for (const FindCopyResult& r : results) {
        const std::string size = std::to_string(r.rows) + " x " + std::to_string(r.columns);
        std::printf("  %-14s %16s %32s %10s %34s %10s\n", r.fileName.c_str(), size.c_str(), spread(r.findNone).c_str(),
                    Milliseconds(r.findNoneCpu.Median()).c_str(), spread(r.copyAll).c_str(),
                    Milliseconds(r.copyAllCpu.Median()).c_str());
    }
}
