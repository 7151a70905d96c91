// The grid's view of a loaded table: cells are made from the file's bytes when the grid
// asks for them, so a table of millions of cells needs no string per cell.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <wx/grid.h>

#include "RowNames.h"
#include "SecondThread.h"
#include "TableDecoder.h"

class TableGridModel : public wxGridTableBase {
public:
    // An empty table (no rows, no columns).
    TableGridModel() = default;
    // `table` points into bytes that must outlive the model.
    explicit TableGridModel(TableView table);

    const TableView& Table() const { return m_table; }

    int GetNumberRows() override { return m_rowCount; }
    int GetNumberCols() override { return m_columnCount; }
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;
    void Clear() override;
    bool DeleteRows(size_t pos, size_t numRows) override;
    bool DeleteCols(size_t pos, size_t numCols) override;

    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;
    // The label itself, not a copy: for the tens of thousands of columns of a wide table.
    const wxString& ColumnLabel(int col) const;
    // Waits for the column labels and raises what kept them from being made (no memory left):
    // the loader asks before it uses them, so that the load fails, not a later paint.
    void CheckLabels() const;
    void SetRowLabelValue(int row, const wxString& label) override;
    void SetColLabelValue(int col, const wxString& label) override;

    // Number format for _nRow and integer columns, float format for real columns, as
    // SetColFormatNumber/SetColFormatFloat(col, -1, -1) give them. The model hands them out
    // itself: the toolkit keeps column attributes in a list it searches linearly, which for a
    // table of many columns costs the square of their number.
    void SetColumnFormats(wxGrid& grid);
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    void SetRowNames(RowNaming naming);
    bool IsRowNamed(int row) const { return !m_naming.nameOfRow.empty() && m_naming.nameOfRow[row] >= 0; }
    // A named row's label in UTF-8.
    std::string_view RowName(int row) const { return m_naming.names[m_naming.nameOfRow[row]]; }
    // The index of a row's name in Names(), or -1 for a row that keeps its number.
    std::int32_t NameIndex(int row) const { return m_naming.nameOfRow.empty() ? -1 : m_naming.nameOfRow[row]; }
    // The distinct names of the rows.
    const RowNames& Names() const { return m_naming.names; }

    // Whether row's label equals `text` exactly, without making a string for numbered rows.
    class LabelMatcher {
    public:
        LabelMatcher(const TableGridModel& model, const wxString& text);
        bool operator()(int row) const;

    private:
        const TableGridModel& m_model;
        std::string m_utf8;
        std::int64_t m_number = -1;  // the row number the text spells in canonical "%d" form, or -1
    };

    // The cell's text straight from the file, ignoring edits (used for sizing).
    wxString StoredCellText(int row, int col) const;

    // Edits typed into the grid. They live only here: the file is never written. An edit that
    // gives back the file's text is no edit.
    const wxString* EditOf(int row, int col) const;
    bool IsEdited(int row, int col) const { return EditOf(row, col) != nullptr; }
    // The edited cells as (row, col), in row-major order.
    std::vector<std::pair<int, int>> EditedCells() const;
    // Takes back the last edit still standing and returns its cell; nothing when none is left.
    std::optional<std::pair<int, int>> UndoLastEdit();
    // The background an edited cell is drawn on.
    static wxColour EditedBackground() { return wxColour(255, 226, 150); }

private:
    static std::uint64_t CellKey(int row, int col)
    {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) | static_cast<std::uint32_t>(col);
    }

    void MakeLabels();
    // Waits for the thread making the column labels, if it has not been waited for; what it
    // raised is kept for CheckLabels.
    void FinishLabels() const;

    TableView m_table;
    int m_rowCount = 0;
    int m_columnCount = 0;
    std::vector<wxString> m_columnLabels;
    // The labels of a wide table are made on another thread while the window's thread reads
    // the cells; null once they are made. The table is not changed until then.
    mutable std::unique_ptr<SecondThread> m_labelMaker;
    mutable std::exception_ptr m_labelFailure;
    std::vector<wxGridCellAttr*> m_columnFormats;  // shared, not owned; null for plain text
    wxGridCellAttrPtr m_numberFormat;
    wxGridCellAttrPtr m_floatFormat;
    std::unordered_map<std::uint64_t, wxString> m_edits;
    // What each edit replaced, the latest last: the earlier edit of the cell, or none.
    struct EditStep {
        int row;
        int col;
        std::optional<wxString> before;
    };
    std::vector<EditStep> m_undo;
    // An edited cell draws as its column does, on another background.
    wxGridCellAttrPtr m_editedText;
    wxGridCellAttrPtr m_editedNumber;
    wxGridCellAttrPtr m_editedFloat;
    wxGridCellAttr* EditedAttr(int col) const;
    void ForgetEdits();
    RowNaming m_naming;
};
