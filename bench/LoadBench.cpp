// One load after another through FileReader::Open, with the checks that make the times
// trustworthy: the table is all there, its rows are named, each repaint really painted.
#include "LoadBench.h"

#include <X11/Xlib.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <wx/modalhook.h>
#include <wx/utils.h>

#include "BareRead.h"
#include "FileReader.h"
#include "Identifiers.h"
#include "LoadRecorder.h"
#include "MainFrame.h"
#include "ProcessMemory.h"
#include "QRBEditor.h"
#include "TableGrid.h"
#include "TableGridModel.h"

namespace {

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Drawing goes to the X server as requests: a paint is done when the server has carried them out.
void WaitForServer()
{
    // XSync with False discards no queued events. On a display that is not X11, or one with no
    // connection, nothing is waited for, and a paint counts as done when Update returns.
    const wxDisplayInfo display = wxGetDisplayInfo();
    if (display.type == wxDisplayX11 && display.dpy)
        XSync(static_cast<Display*>(display.dpy), False);
}

// Whether some of the row shows in the grid window. The toolkit's IsVisible counts a cell only
// when one of its edges shows, so a row taller than the window, seen in its middle, would not.
bool RowShows(const wxGrid& grid, int row)
{
    // CellToRect gives unscrolled grid coordinates, so the view's top is the scroll position in
    // scroll units times the pixels per unit. For example, a view start of 40 with 15-pixel lines
    // gives 600, and the row shows when its top is above 600 plus the window height and its bottom
    // is at or below 600.
    const wxRect cell = grid.CellToRect(row, 0);
    const int viewTop = grid.GetViewStart().y * grid.GetScrollLineY();
    const int viewHeight = grid.GetGridWindow()->GetClientSize().y;
    return cell.GetTop() < viewTop + viewHeight && cell.GetBottom() >= viewTop;
}

[[noreturn]] void Fail(const wxString& message)
{
    // _Exit neither flushes streams nor runs atexit handlers, so stderr is flushed by hand first;
    // the exit status is 2.
    std::fprintf(stderr, "quarrytide-bench: %s\n", message.utf8_str().data());
    std::fflush(stderr);
    std::_Exit(2);
}

// Where step `step` began; the marks are in order, `from` moves past the one found.
const LoadRecorder::StepMark& FindStep(const std::vector<LoadRecorder::StepMark>& steps, LoadReport::Step step,
                                       std::size_t& from)
{
    // Because TimeLoad asks for the steps in their order, each scan starts just past the previous
    // mark, and a step that was already matched is never matched twice. A step that is not found
    // ends the process.
    for (std::size_t i = from; i < steps.size(); ++i) {
        if (steps[i].step == step) {
            from = i + 1;
            return steps[i];
        }
    }
    Fail(wxString::Format("the load never began step %d (%zu steps seen)", static_cast<int>(step), steps.size()));
}

double ProcessCpuMilliseconds()
{
    // Processor time of all threads of the process, in milliseconds.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Absolute seconds on the steady clock, printed with six decimals by PrintSteps, so step
// boundaries can be lined up with other monotonic timestamps.
double MonotonicSeconds(Clock::time_point when)
{
    return std::chrono::duration<double>(when.time_since_epoch()).count();
}

// Where one step of a load begins (and the previous one ends).
struct Boundary {
    Clock::time_point when;
    // The current resident memory and the peak so far at that moment; TimeLoad subtracts the empty
    // window's memory from both.
    ResidentMemory memory;
};
// One entry per step from kRead through kFinish, taken from their positions in Measure. Boundaries
// holds one more entry than there are steps, because step i runs from bounds[i] to bounds[i + 1].
constexpr std::size_t kSteps = kFinish - kRead + 1;
using Boundaries = std::array<Boundary, kSteps + 1>;

void PrintSteps(const TableFile& table, const Boundaries& bounds)
{
    // The names follow Measure's order from kRead to kFinish and must keep both that order and
    // that count.
    static const char* const kNames[kSteps] = {"read", "decode", "naming", "columns", "rows", "finish"};
    std::printf("steps %s", table.shape.fileName.c_str());
    for (std::size_t step = 0; step < kSteps; ++step)
        std::printf(" %s=%.6f,%.6f", kNames[step], MonotonicSeconds(bounds[step].when),
                    MonotonicSeconds(bounds[step + 1].when));
    std::printf("\n");
}

}  // namespace

LoadBench::LoadBench(QRBEditor& app, LoadRecorder& recorder) : m_app(app), m_recorder(recorder)
{
    wxGrid& grid = *m_app.m_mainFrame->m_gridExt;
    // The counter skips the event, so the grid still paints normally; TimeScroll compares the
    // count to prove that a repaint took place.
    const auto count = [this](wxPaintEvent& event) {
        ++m_paints;
        event.Skip();
    };
    grid.GetGridWindow()->Bind(wxEVT_PAINT, count);
    // The window is painted before its memory is read, so the baseline includes the empty window's
    // own drawing.
    PaintNow();
    m_emptyMemory = ProcessMemory("VmRSS");
}

void LoadBench::PaintNow()
{
    // Update paints the areas already invalidated, wxYield runs the queued events (CallAfter work
    // among them), and WaitForServer waits until the drawing has reached the screen.
    m_app.m_mainFrame->Update();
    wxYield();
    WaitForServer();
}

InputResult LoadBench::Run(const TableFile& table, const CatalogueFile& catalogue, int runs)
{
    InputResult result;
    result.table = table;
    result.catalogueBytes = catalogue.bytes;
    // Run 0 is measured in full but kept apart as the warm-up, so `runs` of 5 gives 4 samples for
    // each measure. `peakPerRun` is passed through every run and can only turn false.
    for (int run = 0; run < runs; ++run) {
        const RunFigures measured = MeasureOnce(table, catalogue, result.peakPerRun);
        if (run == 0) {
            result.warmUp = measured;
            continue;
        }
        for (std::size_t k = 0; k < kMeasureCount; ++k) {
            result.runs[k].Add(measured.value[k]);
            result.statusBarRuns[k].Add(measured.statusBar[k]);
            result.residentAfterRuns[k].Add(measured.residentAfter[k]);
            result.peakAfterRuns[k].Add(measured.peakAfter[k]);
        }
    }
    return result;
}

RunFigures LoadBench::MeasureOnce(const TableFile& table, const CatalogueFile& catalogue, bool& peakPerRun)
{
    RunFigures out;
    // The Reset time includes the repaint of the emptied window.
    const Clock::time_point resetStart = Clock::now();
    m_app.m_fileReader->Reset();
    PaintNow();
    out.value[kReset] = Milliseconds(Clock::now() - resetStart);
    // Hand freed memory back to the system before the floor and before the load, so that
    // both write into pages never touched (as a fresh process would) and each peak starts
    // from the same ground.
    malloc_trim(0);
    out.value[kFloor] = TimeBareRead(table.path);
    malloc_trim(0);
    // Because of the &&, a single failed peak reset leaves the flag false for the rest of this
    // input.
    peakPerRun = ResetPeakMemory() && peakPerRun;

    TimeLoad(table, out);
    const Clock::time_point paintStart = Clock::now();
    PaintNow();
    out.value[kPaint] = Milliseconds(Clock::now() - paintStart);
    // The peak is read right after the first paint, before the scroll, search and details timings,
    // so their memory does not count toward it.
    out.value[kPeak] = static_cast<double>(ProcessMemory("VmHWM")) - static_cast<double>(m_emptyMemory);

    // The table is checked before the interactions are timed, so they never run on a wrong or
    // partial load.
    CheckLoaded(table, catalogue);
    TimeScroll(out);
    TimeSearches(catalogue, out);
    TimeColumnDetails(out);
    return out;
}

void LoadBench::TimeLoad(const TableFile& table, RunFigures& out)
{
    m_recorder.ClearWrites();
    const ResidentMemory before = ReadResidentMemory();
    const double cpuStart = ProcessCpuMilliseconds();
    const Clock::time_point start = Clock::now();
    m_app.m_fileReader->Open(wxString::FromUTF8(table.path), wxString::FromUTF8(table.shape.fileName));
    const Clock::time_point end = Clock::now();
    out.value[kLoadCpu] = ProcessCpuMilliseconds() - cpuStart;
    const ResidentMemory after = ReadResidentMemory();

    // The steps kRead..kFinish, in order, each from its boundary to the next.
    const std::vector<LoadRecorder::StepMark>& steps = m_recorder.Steps();
    // `at` is shared by every call to `boundary`. The elements of a braced initializer are
    // evaluated left to right, so the marks are looked up in step order, as FindStep requires.
    std::size_t at = 0;
    const auto boundary = [&](LoadReport::Step step) {
        const LoadRecorder::StepMark& mark = FindStep(steps, step, at);
        return Boundary{mark.when, mark.memory};
    };
    using Step = LoadReport::Step;
    // The first and last boundaries are Open's own start and end, and the five recorder marks sit
    // between them. So kRead runs from Open's start to CreateList, and kFinish runs from Done to
    // Open's return.
    const Boundaries bounds = {Boundary{start, before},       boundary(Step::CreateList), boundary(Step::MatchLabels),
                               boundary(Step::AdjustTable),   boundary(Step::SizeRows),   boundary(Step::Done),
                               Boundary{end, after}};
    const std::vector<LoadRecorder::Change>& changes = m_recorder.Changes();
    if (m_printStepClock)
        PrintSteps(table, bounds);
    out.value[kLoad] = Milliseconds(end - start);
    // The ground each load starts from, shown with the Reset before it.
    out.residentAfter[kReset] = static_cast<double>(before.current) - static_cast<double>(m_emptyMemory);
    out.peakAfter[kReset] = static_cast<double>(before.peak) - static_cast<double>(m_emptyMemory);
    // For example, step 1 (kDecode) runs from bounds[1], the CreateList mark, to bounds[2], the
    // MatchLabels mark, and its memory figures are those at bounds[2].
    for (std::size_t step = 0; step < kSteps; ++step) {
        const Boundary& stepEnd = bounds[step + 1];
        out.value[kRead + step] = Milliseconds(stepEnd.when - bounds[step].when);
        out.residentAfter[kRead + step] = static_cast<double>(stepEnd.memory.current) - static_cast<double>(m_emptyMemory);
        out.peakAfter[kRead + step] = static_cast<double>(stepEnd.memory.peak) - static_cast<double>(m_emptyMemory);
    }
    // Each status-bar change is charged to the step whose span holds its time. The index advances
    // while the change falls at or after the next boundary and stops at the last step, so a change
    // after Done counts in kFinish and one before CreateList counts in kRead. Every change is also
    // added to kLoad.
    for (const LoadRecorder::Change& change : changes) {
        std::size_t step = 0;
        while (step + 1 < kSteps && change.when >= bounds[step + 1].when)
            ++step;
        out.statusBar[kRead + step] += Milliseconds(change.repaint);
        out.statusBar[kLoad] += Milliseconds(change.repaint);
    }
}

void LoadBench::CheckLoaded(const TableFile& table, const CatalogueFile& catalogue)
{
    MainFrame& frame = *m_app.m_mainFrame;
    wxGrid& grid = *frame.m_gridExt;
    // The grid must have one column more than the table, and status field 2 must read "rows *
    // columns".
    const wxString dimensions = wxString::Format("%u * %u", table.shape.rows, table.shape.columns);
    if (grid.GetNumberRows() != static_cast<int>(table.shape.rows) ||
        grid.GetNumberCols() != static_cast<int>(table.shape.columns) + 1 || frame.GetStatusBar()->GetStatusText(2) != dimensions)
        Fail(wxString::Format("%s loaded as %d x %d, status \"%s\"", table.shape.fileName, grid.GetNumberRows(),
                              grid.GetNumberCols(), frame.GetStatusBar()->GetStatusText(2)));
    const TableGridModel* model = m_app.m_fileReader->Model();
    if (!model)
        Fail("no table is loaded");
    std::uint32_t named = 0;
    // Counts the rows the model reports as named and compares the count with the number the
    // generated table expects.
    for (int row = 0; row < grid.GetNumberRows(); ++row)
        named += model->IsRowNamed(row) ? 1 : 0;
    if (named != table.namedRows)
        Fail(wxString::Format("%s: %u rows named, %u expected", table.shape.fileName, named, table.namedRows));
    // The last row's label must be the catalogue's last entry; an empty table skips this check.
    if (table.shape.rows > 0 && grid.GetRowLabelValue(grid.GetNumberRows() - 1) != wxString::FromUTF8(catalogue.lastContent))
        Fail(table.shape.fileName + ": the last row is not named by the catalogue's last entry");
}

void LoadBench::TimeScroll(RunFigures& out)
{
    wxGrid& grid = *m_app.m_mainFrame->m_gridExt;
    // An empty table records no scroll time, so kScroll stays 0.
    const int last = grid.GetNumberRows() - 1;
    if (last < 0)
        return;
    const long paintsBefore = m_paints;
    // A table whose rows all fit is not scrolled: its grid is repainted all the same.
    const bool inView = RowShows(grid, last);
    const Clock::time_point start = Clock::now();
    // When the last row is already in view, MakeCellVisible may not scroll, so the Refresh makes
    // sure a repaint happens to be timed.
    if (inView)
        grid.GetGridWindow()->Refresh();
    grid.MakeCellVisible(last, 0);
    grid.Update();
    WaitForServer();
    out.value[kScroll] = Milliseconds(Clock::now() - start);
    // The check needs both at least one counted paint and the last row in view, and the failure
    // message gives the geometry needed to tell which of the two failed.
    if (m_paints == paintsBefore || !RowShows(grid, last))
        Fail(wxString::Format("scrolling to the last row did not repaint it (%ld paints; row top %d, height %d; "
                              "view from %d, %d high)",
                              m_paints - paintsBefore, grid.CellToRect(last, 0).GetTop(), grid.GetRowSize(last),
                              grid.GetViewStart().y * grid.GetScrollLineY(), grid.GetGridWindow()->GetClientSize().y));
}

void LoadBench::TimeSearches(const CatalogueFile& catalogue, RunFigures& out)
{
    MainFrame& frame = *m_app.m_mainFrame;
    wxGrid& grid = *frame.m_gridExt;
    const int last = grid.GetNumberRows() - 1;
    if (last < 0)
        return;
    // Each search starts with the cursor and the view at the top and everything painted, so no
    // pending repaint lands inside the timing. ChangeValue sets the text without sending a change
    // event, and OnSearch is called directly, so only the search itself is timed.
    const auto search = [&](const wxString& text, int expectedRow) {
        grid.SetGridCursor(0, 0);
        grid.MakeCellVisible(0, 0);
        PaintNow();
        frame.m_textCtrlSearch->ChangeValue(text);
        wxCommandEvent event(wxEVT_MENU);
        const Clock::time_point start = Clock::now();
        frame.OnSearch(event);
        const double time = Milliseconds(Clock::now() - start);
        if (grid.GetGridCursorRow() != expectedRow)
            Fail(wxString::Format("the search for \"%s\" went to row %d, not %d", text, grid.GetGridCursorRow(), expectedRow));
        PaintNow();
        return time;
    };
    out.value[kSearchLast] = search(wxString::FromUTF8(catalogue.lastContent), last);
    // The expected row is 0 because OnSearch leaves the cursor where it was when no label matches.
    out.value[kSearchNone] = search(L"没有这个名字", 0);
}

namespace {

// Closes the details window as it is about to show, and notes when that was.
class DetailsShown : public wxModalDialogHook {
public:
    // While the object lives, every modal dialog passes through this hook; the destructor
    // unregisters it, so later dialogs show normally.
    DetailsShown() { Register(); }
    ~DetailsShown() override { Unregister(); }
    Clock::time_point when{};
    double cpu = 0;  // the process's processor time then

protected:
    // Returning anything other than wxID_NONE from Enter makes ShowModal return that value without
    // showing the dialog, so the command finishes without waiting for a user.
    int Enter(wxDialog*) override
    {
        when = Clock::now();
        cpu = ProcessCpuMilliseconds();
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

}  // namespace

void LoadBench::TimeColumnDetails(RunFigures& out)
{
    MainFrame& frame = *m_app.m_mainFrame;
    const TableGridModel* model = m_app.m_fileReader->Model();
    // No details are timed when no table is loaded or the table has no rows.
    if (!model || model->Table().RowCount() == 0)
        return;
    // The first column of each type, _nRow as one of them: the slowest counts.
    const std::vector<ColumnDescriptor>& columns = model->Table().Columns();
    std::vector<std::int32_t> timedTypes;
    double slowest = 0;
    double slowestCpu = 0;
    // The loop runs up to columns.size() inclusive because grid column 0 is the row-number column,
    // given type 0 here, and table column i is grid column i + 1. For example, table types {3, 3,
    // 5} time grid columns 0, 1 and 3.
    for (std::size_t col = 0; col <= columns.size(); ++col) {
        const std::int32_t type = col == 0 ? 0 : columns[col - 1].type;
        if (std::find(timedTypes.begin(), timedTypes.end(), type) != timedTypes.end())
            continue;
        timedTypes.push_back(type);
        frame.m_gridExt->SetGridCursor(0, static_cast<int>(col));
        // A new hook for each column starts with a zero `when`, so a zero time after the command
        // means that no dialog was opened for that column.
        const DetailsShown shown;
        wxCommandEvent command(wxEVT_MENU, ID_COLUMNDETAILS);
        const double cpuStart = ProcessCpuMilliseconds();
        const Clock::time_point start = Clock::now();
        frame.GetEventHandler()->ProcessEvent(command);
        if (shown.when == Clock::time_point{})
            Fail(wxString::Format("no column details window for column %zu", col));
        // Each time runs from the command to the dialog's Enter, and only the largest wall time
        // and the largest processor time across the types are kept.
        slowest = std::max(slowest, Milliseconds(shown.when - start));
        slowestCpu = std::max(slowestCpu, shown.cpu - cpuStart);
    }
    out.value[kColumnDetails] = slowest;
    out.value[kColumnDetailsCpu] = slowestCpu;
}
