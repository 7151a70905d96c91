// Loads one table file into the main window's grid and reports each step through a LoadReport.
#pragma once

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/file.h>
#include <wx/string.h>

#include "Catalogue.h"
#include "CatalogueCache.h"
#include "FileBuffer.h"
#include "LoadReport.h"
#include "RowNames.h"
#include "TableDecoder.h"
#include "TableError.h"
#include "TableFormat.h"

class FileArrival;
class TableGrid;
class TableGridModel;

class FileReader {
public:
    // Keeps both without owning them; the grid must outlive the reader.
    FileReader(LoadReport* report, TableGrid* grid);
    virtual ~FileReader();

    // Load the file at `path` and show `fileName` when done. Failures are shown in a
    // message box, after which the reader and the grid are empty.
    void Open(const wxString& path, const wxString& fileName);
    // Close the file, free its bytes and empty the grid.
    void Reset();

    void ReadFile(const wxString& path);
    std::unique_ptr<TableHeader> ReadHeader();
    std::unique_ptr<std::vector<ColumnDescriptor>> ReadColumnDescriptors(const TableHeader& header);
    void FillGrid();
    // Names the rows from the catalogue (waiting for a naming already started); a failure is
    // raised as a TableError and costs the names only.
    void MatchLabels();

    // Where status texts, steps and failures go from now on (tests and the benchmark listen in).
    void SetReport(LoadReport* report) { m_report = report; }
    LoadReport* Report() const { return m_report; }
    // Whether the last load left a file open.
    bool IsFileOpen() const { return m_file && m_file->IsOpened(); }
    // The loaded table, or null.
    TableGridModel* Model() const { return m_model; }
    // The catalogue the last load named rows from (in the platform's file name encoding), or
    // empty when none was found.
    const std::string& CataloguePath() const { return m_cataloguePath; }

private:
    void SetStatus(const wxString& text, int field);
    void StartStep(const wxString& text, LoadReport::Step step);
    void BuildModel();
    // Waits until the file's first `count` bytes are in; raises the read's failure when the
    // file could not be read that far.
    void EnsureRead(std::size_t count);
    // Waits for all of the file's bytes and keeps the file; raises the read's failure when it
    // could not be read whole.
    void FinishReading();
    // Waits for all of the file's bytes; the read's failure, if any (the file is then closed),
    // rather than raised. It allocates nothing, so a failed load can ask it while refusing.
    std::optional<TableError> CompleteReading();
    void StartReadingCatalogue();
    std::shared_ptr<const Catalogue> TakeCatalogue();
    // The rows' names (none when the table has no name column), failures as message texts.
    std::optional<RowNaming> FindRowNames(const RowProgress& progress);
    // The same without turning its failures into message texts; touches neither the window
    // nor the grid, so it can run on another thread.
    std::optional<RowNaming> NameRows(const RowProgress& progress);
    void ShowRowNames(std::optional<RowNaming> naming);
    // Starts naming the rows on another thread; MatchLabels then shows the names and per cents
    // (or raises the failure), so that this thread can work meanwhile.
    void StartMatchingLabels();

    LoadReport* m_report;
    TableGrid* m_grid;
    TableGridModel* m_model = nullptr;  // owned by the grid
    std::unique_ptr<wxFile> m_file;
    wxString m_fileName;
    wxString m_path;  // the table's, for the catalogue beside it
    std::string m_cataloguePath;
    wxFileOffset m_fileSize = 0;
    FileBuffer m_buffer;
    // A large file's bytes still being read in, until all are in (while its rows are indexed).
    std::unique_ptr<FileArrival> m_arrival;
    std::size_t m_cursor = 0;  // read position in m_buffer
    std::unique_ptr<TableHeader> m_header;
    std::unique_ptr<std::vector<ColumnDescriptor>> m_columns;
    // The last catalogue read, parsed again only when its bytes change.
    CatalogueCache m_catalogues;
    // The string catalogue, read on another thread while the cells are measured.
    std::future<std::shared_ptr<const Catalogue>> m_catalogue;
    // The rows' names under way, and the per cents it has reached.
    std::future<std::optional<RowNaming>> m_naming;
    std::vector<unsigned> m_namingPercents;
};
