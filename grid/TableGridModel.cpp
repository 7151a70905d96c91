// Cell texts, labels and edits of a loaded table, served to the grid on demand.
#include "TableGridModel.h"

#include <algorithm>
#include <charconv>

#include "CellText.h"
#include "DisplayText.h"

namespace {

// Writes the decimal digits with std::to_chars; 24 characters hold any 64-bit value, sign
// included, so the conversion cannot run out of room.
wxString NumberText(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return wxString::FromAscii(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

}  // namespace

// The grid shows one more column than the table has: column 0 holds each row's id, and grid column
// k + 1 shows table column k.
TableGridModel::TableGridModel(TableView table)
    : m_table(std::move(table)),
      m_rowCount(static_cast<int>(m_table.RowCount())),
      m_columnCount(static_cast<int>(m_table.ColumnCount() + 1))
{
    // The base class's GetAttr, asked first in GetAttr below, looks attributes up through this
    // provider.
    SetAttrProvider(new wxGridCellAttrProvider);
    // Below this many, making the labels takes less than starting a thread.
    constexpr int kColumnsForLabelThread = 1024;
    // The count includes the id column, so a table of 1023 columns, 1024 grid columns, already
    // gets its labels made on a second thread; FinishLabels waits for it before any label is read
    // or changed.
    if (m_columnCount >= kColumnsForLabelThread)
        m_labelMaker = std::make_unique<SecondThread>([this] { MakeLabels(); });
    else
        MakeLabels();
}

// Label 0 names the id column, then one label follows per table column in order, so a label's
// index is its grid column.
void TableGridModel::MakeLabels()
{
    m_columnLabels.reserve(static_cast<std::size_t>(m_columnCount));
    m_columnLabels.push_back(wxS("_nRow"));
    for (const ColumnDescriptor& column : m_table.Columns()) {
        // Swapped in: the toolkit's strings have no move, and a copy is an allocation each.
        wxString label = ColumnLabelFromBytes(ColumnName(column));
        m_columnLabels.emplace_back().swap(label);
    }
}

void TableGridModel::FinishLabels() const
{
    if (!m_labelMaker)
        return;
    // Moved out first, so every later call returns at once and the thread is let go when this
    // pointer leaves scope.
    const std::unique_ptr<SecondThread> maker = std::move(m_labelMaker);
    try {
        maker->Finish();
    } catch (...) {
        // Kept, not thrown, so the grid can go on drawing with the labels that were made;
        // CheckLabels rethrows it.
        m_labelFailure = std::current_exception();
    }
}

void TableGridModel::CheckLabels() const
{
    FinishLabels();
    if (m_labelFailure)
        std::rethrow_exception(m_labelFailure);
}

const wxString& TableGridModel::ColumnLabel(int col) const
{
    FinishLabels();
    static const wxString kUnmade;  // a label that failed to be made
    const auto index = static_cast<std::size_t>(col);
    // A column whose label was not made, because the thread failed part way, shows an empty label
    // rather than reading past the end.
    return index < m_columnLabels.size() ? m_columnLabels[index] : kUnmade;
}

namespace {

wxGridCellAttr* FormatAttr(wxGrid& grid, const wxString& typeName)
{
    auto* attr = new wxGridCellAttr;
    attr->SetRenderer(grid.GetDefaultRendererForType(typeName));
    attr->SetEditor(grid.GetDefaultEditorForType(typeName));
    attr->SetKind(wxGridCellAttr::Col);
    return attr;
}

}  // namespace

void TableGridModel::SetColumnFormats(wxGrid& grid)
{
    m_numberFormat = wxGridCellAttrPtr(FormatAttr(grid, wxGRID_VALUE_NUMBER));
    // The float type name is given -1 for both of its parameters, width and precision.
    m_floatFormat = wxGridCellAttrPtr(FormatAttr(grid, wxString::Format("%s:%d,%d", wxGRID_VALUE_FLOAT, -1, -1)));
    m_columnFormats.assign(m_columnCount, nullptr);
    if (m_columnCount > 0)
        m_columnFormats[0] = m_numberFormat.get();
    // Bounded by both counts, so a table with more columns than the grid has formats for writes
    // none past the end.
    for (std::size_t k = 0; k < m_table.ColumnCount() && k + 1 < m_columnFormats.size(); ++k) {
        const std::int32_t type = m_table.Columns()[k].type;
        if (IsNumberType(type))
            m_columnFormats[k + 1] = m_numberFormat.get();
        else if (IsRealType(type))
            m_columnFormats[k + 1] = m_floatFormat.get();
    }
    // An edited cell keeps its column's renderer and editor by cloning the shared format, and
    // differs only in background; a column without a format gets a plain attribute.
    const auto edited = [](wxGridCellAttr* format) {
        wxGridCellAttr* attr = format ? format->Clone() : new wxGridCellAttr;
        attr->SetBackgroundColour(EditedBackground());
        attr->SetKind(wxGridCellAttr::Cell);
        return wxGridCellAttrPtr(attr);
    };
    m_editedText = edited(nullptr);
    m_editedNumber = edited(m_numberFormat.get());
    m_editedFloat = edited(m_floatFormat.get());
}

wxGridCellAttr* TableGridModel::EditedAttr(int col) const
{
    wxGridCellAttr* format = col >= 0 && col < static_cast<int>(m_columnFormats.size()) ? m_columnFormats[col] : nullptr;
    // Chosen by the format pointer's identity. The extra test on format keeps a column without a
    // format from matching a number format that is still null before SetColumnFormats, so such a
    // column gets the text attribute.
    wxGridCellAttr* attr = format == m_numberFormat.get() && format ? m_editedNumber.get()
                         : format == m_floatFormat.get() && format ? m_editedFloat.get()
                         : m_editedText.get();
    return attr;
}

wxGridCellAttr* TableGridModel::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind)
{
    // Attributes set through the grid come first; there are none unless someone sets them.
    if (wxGridCellAttr* attr = wxGridTableBase::GetAttr(row, col, kind))
        return attr;
    if (kind == wxGridCellAttr::Any && !m_edits.empty() && IsEdited(row, col)) {
        if (wxGridCellAttr* attr = EditedAttr(col)) {
            // The grid releases each attribute GetAttr returns, so every shared one handed out
            // takes a reference first.
            attr->IncRef();
            return attr;
        }
    }
    // Only whole-cell and column lookups get the column format; a cell-only lookup of an unedited
    // cell gets none.
    if (kind != wxGridCellAttr::Any && kind != wxGridCellAttr::Col)
        return nullptr;
    if (col < 0 || col >= static_cast<int>(m_columnFormats.size()) || !m_columnFormats[col])
        return nullptr;
    m_columnFormats[col]->IncRef();
    return m_columnFormats[col];
}

wxString TableGridModel::StoredCellText(int row, int col) const
{
    CellTextBuffer buffer;
    if (col == 0)
        return TextFromUtf8(RowIdTextOf(m_table.RowId(row), buffer));
    return TextFromUtf8(CellTextOf(m_table.Cell(row, col - 1), buffer));
}

wxString TableGridModel::GetValue(int row, int col)
{
    if (!m_edits.empty()) {
        const auto edit = m_edits.find(CellKey(row, col));
        if (edit != m_edits.end())
            return edit->second;
    }
    return StoredCellText(row, col);
}

void TableGridModel::SetValue(int row, int col, const wxString& value)
{
    const auto edit = m_edits.find(CellKey(row, col));
    std::optional<wxString> before;
    if (edit != m_edits.end())
        before = edit->second;
    // Nothing is recorded when the value is what the cell already shows, whether that is an edit
    // or the stored text.
    if (before ? *before == value : value == StoredCellText(row, col))
        return;
    m_undo.push_back(EditStep{row, col, std::move(before)});
    // Typing the stored text back drops the edit, so the cell no longer counts or looks as edited;
    // the undo step still brings the earlier edit back. Example: stored "5", edited to "6", then
    // to "5" again leaves no edit and two undo steps, the second holding "6".
    if (value == StoredCellText(row, col))
        m_edits.erase(CellKey(row, col));
    else
        m_edits[CellKey(row, col)] = value;
    // The grid keeps the last cell's attributes: the editor's look-up would hide the new background.
    if (GetView())
        GetView()->RefreshAttr(row, col);
}

const wxString* TableGridModel::EditOf(int row, int col) const
{
    if (m_edits.empty())
        return nullptr;
    const auto edit = m_edits.find(CellKey(row, col));
    // The pointer stays valid only until the next change to the edits.
    return edit == m_edits.end() ? nullptr : &edit->second;
}

std::vector<std::pair<int, int>> TableGridModel::EditedCells() const
{
    std::vector<std::pair<int, int>> cells;
    cells.reserve(m_edits.size());
    for (const auto& edit : m_edits)
        cells.emplace_back(static_cast<int>(edit.first >> 32), static_cast<int>(edit.first & 0xFFFFFFFFu));
    std::sort(cells.begin(), cells.end());
    return cells;
}

std::optional<std::pair<int, int>> TableGridModel::UndoLastEdit()
{
    if (m_undo.empty())
        return std::nullopt;
    EditStep step = std::move(m_undo.back());
    m_undo.pop_back();
    // A step with no earlier edit means the cell showed its stored text, so the edit is removed.
    if (step.before)
        m_edits[CellKey(step.row, step.col)] = std::move(*step.before);
    else
        m_edits.erase(CellKey(step.row, step.col));
    if (GetView())
        GetView()->RefreshAttr(step.row, step.col);
    return std::make_pair(step.row, step.col);
}

void TableGridModel::ForgetEdits()
{
    m_edits.clear();
    m_undo.clear();
}

bool TableGridModel::IsEmptyCell(int row, int col)
{
    if (!m_edits.empty()) {
        const auto edit = m_edits.find(CellKey(row, col));
        if (edit != m_edits.end())
            return edit->second.empty();
    }
    if (col == 0)
        return false;
    const CellBytes cell = m_table.Cell(row, col - 1);
    // An edit counts as empty if its text is empty, and the id column is never empty; a stored
    // cell is empty only when it is text of zero bytes.
    return cell.type == ColumnTypeText && cell.size == 0;
}

void TableGridModel::Clear()
{
    // Only the edits go; the table's own cells stay.
    ForgetEdits();
}

// Only the loader deletes rows and columns, and always all of them.
bool TableGridModel::DeleteRows(size_t pos, size_t numRows)
{
    FinishLabels();  // the table may be let go below
    // Checked by subtraction, so a huge count cannot overflow pos + numRows.
    if (pos > static_cast<size_t>(m_rowCount) || numRows > m_rowCount - pos)
        return false;
    // Only a run reaching the last row can be deleted; deleting from the middle is refused.
    if (pos + numRows != static_cast<size_t>(m_rowCount))
        return false;
    m_rowCount = static_cast<int>(pos);
    ForgetEdits();
    if (m_naming.nameOfRow.size() > pos)
        m_naming.nameOfRow.resize(pos);
    // The grid keeps this table until the next one replaces it: what it held for its rows (a
    // name and an offset a row, for millions of rows) is given back now, not then.
    if (pos == 0) {
        m_naming = RowNaming();
        // The table is let go only once both rows and columns are gone; DeleteCols does the same,
        // so whichever call comes second releases it.
        if (m_columnCount == 0)
            m_table = TableView();
    }
    if (GetView()) {
        // The grid keeps its own row count, which this message brings into step.
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), static_cast<int>(numRows));
        GetView()->ProcessTableMessage(message);
    }
    return true;
}

bool TableGridModel::DeleteCols(size_t pos, size_t numCols)
{
    if (pos > static_cast<size_t>(m_columnCount) || numCols > m_columnCount - pos)
        return false;
    if (pos + numCols != static_cast<size_t>(m_columnCount))
        return false;
    // After the checks, but before the labels are cut, since the thread may still be adding to
    // them.
    FinishLabels();
    m_columnCount = static_cast<int>(pos);
    m_columnLabels.resize(pos);
    if (pos == 0 && m_rowCount == 0)
        m_table = TableView();
    if (m_columnFormats.size() > pos)
        m_columnFormats.resize(pos);
    ForgetEdits();
    if (GetView()) {
        wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(pos), static_cast<int>(numCols));
        GetView()->ProcessTableMessage(message);
    }
    return true;
}

wxString TableGridModel::GetRowLabelValue(int row)
{
    if (IsRowNamed(row)) {
        const std::string_view name = RowName(row);
        return TextFromUtf8(name.data(), name.size());
    }
    // Unnamed rows show their one-based number, computed in 64 bits so the largest row index
    // cannot overflow.
    return NumberText(std::int64_t{row} + 1);
}

wxString TableGridModel::GetColLabelValue(int col)
{
    return ColumnLabel(col);
}

void TableGridModel::SetRowLabelValue(int row, const wxString& label)
{
    // The first name set makes one slot per row, -1 marking a row without a name.
    if (m_naming.nameOfRow.empty())
        m_naming.nameOfRow.assign(m_rowCount, -1);
    m_naming.nameOfRow[row] = m_naming.names.Add(label.utf8_string());
}

void TableGridModel::SetColLabelValue(int col, const wxString& label)
{
    FinishLabels();
    // Set after the thread has finished; a column past the labels is ignored.
    if (static_cast<std::size_t>(col) < m_columnLabels.size())
        m_columnLabels[static_cast<std::size_t>(col)] = label;
}

void TableGridModel::SetRowNames(RowNaming naming)
{
    m_naming = std::move(naming);
}

TableGridModel::LabelMatcher::LabelMatcher(const TableGridModel& model, const wxString& text)
    : m_model(model), m_utf8(text.utf8_string())
{
    // Row numbers are written without sign or leading zeros: only such a text can equal one.
    if (text.empty() || text.length() > 10 || text[0] == '0')
        return;
    std::int64_t number = 0;
    for (const wxUniChar c : text) {
        if (c < '0' || c > '9')
            return;
        number = number * 10 + (c - '0');
    }
    m_number = number;
}

bool TableGridModel::LabelMatcher::operator()(int row) const
{
    if (m_model.IsRowNamed(row))
        return m_model.RowName(row) == m_utf8;
    // A text that is not such a number leaves m_number unset and so matches no unnamed row.
    return m_number == std::int64_t{row} + 1;
}
