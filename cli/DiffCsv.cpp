// The CSV report in the highlighter convention of table diff tools: a first, action column
// holding "!" for the column changes, "@@" for the header, "+++" for an added row, "---" for a
// removed one, and an arrow ("->", longer when a text holds it) for a changed row, whose
// changed cells read old, arrow, new. Every column of both tables is there: the new table's in
// its order, then those only the old table has.
#include <vector>

#include "DiffFormats.h"
#include "TextExport.h"

namespace {

// Writes the whole report into the sink's own buffer (`m_buffer`) and calls `MaybeFlush` after
// each data row. The two cell vectors are sized once from each table's column count, indexed by
// that table's column number, and reused for every row. The report and the sink are held by
// reference, so both must outlive the writer.
class CsvDiffWriter {
public:
    CsvDiffWriter(const DiffReport& report, ByteSink& out)
        : m_report(report), m_out(out), m_buffer(out.Buffer()), m_oldCells(report.Old().ColumnCount()),
          m_newCells(report.New().ColumnCount())
    {
    }

    // The "!" row appears only when the columns differ. The "@@" header always follows. Then come
    // the new table's added and changed rows, merged in its row order. The removed rows come last,
    // in the order `removedRows` holds them. The final flush is left to the caller.
    void Write()
    {
        if (m_report.Diff().ColumnsDiffer())
            WriteSchemaRow();
        WriteHeader();
        m_report.VisitNewRows([this](std::uint32_t row, const ChangedRow* changed) {
            if (changed)
                WriteChanged(*changed);
            else
                WriteAdded(row);
            m_out.MaybeFlush();
        });
        for (const std::uint32_t row : m_report.Diff().removedRows) {
            WriteRemoved(row);
            m_out.MaybeFlush();
        }
    }

private:
    // Each field brings its own leading comma, so the action text written before it needs no
    // separator. Every later cell goes through `AppendCsvField`.
    void Field(std::string_view text)
    {
        m_buffer += ',';
        AppendCsvField(m_buffer, text);
    }

    void WriteSchemaRow()
    {
        m_buffer += '!';
        // Writes one empty field per leading key ("_nRow", and "_name" when named), so the column
        // markers line up under the report's columns in the header.
        for (std::size_t k = 0; k < m_report.LeadingKeys().size(); ++k)
            m_buffer += ',';
        for (const DiffColumn& column : m_report.Columns())
            Field(column.side == DiffColumn::Side::NewOnly ? "+++" : column.side == DiffColumn::Side::OldOnly ? "---" : "");
        m_buffer += '\n';
    }

    void WriteHeader()
    {
        m_buffer += "@@";
        for (const std::string& key : m_report.LeadingKeys())
            Field(key);
        for (const DiffColumn& column : m_report.Columns())
            Field(column.key);
        m_buffer += '\n';
    }

    // The id is plain digits, so it is appended with a literal comma rather than through `Field`.
    // A named report always writes the name field, empty when the row has none, so every row keeps
    // the header's field count.
    void WriteLeading(std::string_view action, std::uint32_t id, const std::optional<std::string_view>& name)
    {
        m_buffer += action;
        m_buffer += ',';
        m_buffer += UnsignedText(id);
        if (m_report.Named())
            Field(name ? *name : std::string_view());
    }

    // Each visited cell lands at its column index, overwriting what the previous row left there.
    void Gather(const TableView& table, std::uint32_t row, std::vector<CellBytes>& cells)
    {
        table.VisitRow(row, [&cells](std::size_t k, const CellBytes& cell) { cells[k] = cell; });
    }

    void CellField(const CellBytes& cell)
    {
        // The returned view may point into `buffer`, so it is consumed by `Field` before `buffer`
        // goes out of scope.
        CellTextBuffer buffer;
        Field(CellTextOf(cell, buffer));
    }

    void WriteAdded(std::uint32_t row)
    {
        WriteLeading("+++", m_report.New().RowId(row), m_report.NewRowName(row));
        Gather(m_report.New(), row, m_newCells);
        for (const DiffColumn& column : m_report.Columns()) {
            // The new table has no cell for an old-only column, so an added row leaves that field
            // empty.
            if (column.side == DiffColumn::Side::OldOnly)
                m_buffer += ',';
            else
                CellField(m_newCells[column.newColumn]);
        }
        m_buffer += '\n';
    }

    void WriteRemoved(std::uint32_t row)
    {
        WriteLeading("---", m_report.Old().RowId(row), m_report.OldRowName(row));
        Gather(m_report.Old(), row, m_oldCells);
        for (const DiffColumn& column : m_report.Columns()) {
            // Likewise, a removed row has no cell in a column only the new table has.
            if (column.side == DiffColumn::Side::NewOnly)
                m_buffer += ',';
            else
                CellField(m_oldCells[column.oldColumn]);
        }
        m_buffer += '\n';
    }

    // "->", with a '-' more for as long as one of the row's changed texts holds it.
    std::string ArrowFor(const ChangedRow& row) const
    {
        // Grows the arrow until no changed text of the row contains it. For example, a text
        // holding "->" makes the arrow "-->", and the scan restarts over all cells, because an
        // earlier cell may hold the longer arrow. The loop ends on the first pass that finds no
        // cell containing the arrow.
        std::string arrow = "->";
        CellTextBuffer oldBuffer;
        CellTextBuffer newBuffer;
        for (bool clear = false; !clear;) {
            clear = true;
            for (const std::uint32_t match : m_report.Diff().CellsOf(row)) {
                const CellChangeText texts = ChangedCellText(m_report.Old(), m_report.New(), row,
                                                             m_report.Diff().matchedColumns[match], oldBuffer, newBuffer);
                if (texts.oldText.find(arrow) != std::string_view::npos ||
                    texts.newText.find(arrow) != std::string_view::npos) {
                    arrow.insert(arrow.begin(), '-');
                    clear = false;
                    break;
                }
            }
        }
        return arrow;
    }

    void WriteChanged(const ChangedRow& row)
    {
        const std::string arrow = ArrowFor(row);
        // A changed row is identified by its id and name in the new table.
        WriteLeading(arrow, m_report.New().RowId(row.newRow), m_report.NewRowName(row.newRow));
        Gather(m_report.Old(), row.oldRow, m_oldCells);
        Gather(m_report.New(), row.newRow, m_newCells);
        // The row's changed columns come in the new table's order, as the report's columns do.
        const ColumnMatchRange changed = m_report.Diff().CellsOf(row);
        const std::uint32_t* next = changed.begin();
        for (const DiffColumn& column : m_report.Columns()) {
            // An old-only column cannot have changed, so it shows the old cell as it is.
            if (column.side == DiffColumn::Side::OldOnly) {
                CellField(m_oldCells[column.oldColumn]);
                continue;
            }
            // `next` walks the row's changed matches in step with the report's columns. A column
            // counts as changed only when the next match's new column is this one.
            const bool isChanged = next != changed.end() &&
                                   m_report.Diff().matchedColumns[*next].newColumn == column.newColumn;
            if (!isChanged) {
                CellField(m_newCells[column.newColumn]);
                continue;
            }
            ++next;
            CellTextBuffer oldBuffer;
            CellTextBuffer newBuffer;
            // The old text is copied before the new one is read, and it is joined into one field;
            // for example, old "5" and new "7" give "5->7".
            std::string text(CellTextOf(m_oldCells[column.oldColumn], oldBuffer));
            text += arrow;
            text += CellTextOf(m_newCells[column.newColumn], newBuffer);
            Field(text);
        }
        m_buffer += '\n';
    }

    const DiffReport& m_report;
    ByteSink& m_out;
    std::string& m_buffer;
    std::vector<CellBytes> m_oldCells;
    std::vector<CellBytes> m_newCells;
};

}  // namespace

// A temporary writer is enough, since everything it writes goes into the sink's buffer.
void WriteDiffCsv(const DiffReport& report, ByteSink& out)
{
    CsvDiffWriter(report, out).Write();
}
