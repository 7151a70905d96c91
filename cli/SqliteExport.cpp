// The SQLite export: one transaction with the journal off (the file is new: a failure throws
// it away whole), prepared statements bound straight from the file's bytes.
#include "SqliteExport.h"

#include "CatalogueInput.h"
#include "CellText.h"
#include "Utf8.h"

namespace {

// These names are reserved in m_tableNames before any input table is named.
constexpr const char* kColumnsTable = "_columns";
constexpr const char* kCatalogueTable = "_uistring";

// Doubles each quote inside the name, so a"b becomes "a""b" and can be used as an SQL identifier
// whatever it holds.
std::string Quoted(const std::string& name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Compares the first seven bytes without regard to ASCII case, so "SQLite_stat" matches too;
// SQLite keeps names with this prefix for its own tables.
bool StartsWithSqlitePrefix(const std::string& name)
{
    static const std::string prefix = "sqlite_";
    if (name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The file's stem as a table name: valid UTF-8, and clear of the names SQLite keeps for itself.
std::string TableBase(const std::string& stem)
{
    // An empty stem gives "table", and "sqlite_stat" gives "t_sqlite_stat".
    std::string base = RepairUtf8(reinterpret_cast<const unsigned char*>(stem.data()), stem.size());
    if (base.empty())
        return "table";
    return StartsWithSqlitePrefix(base) ? "t_" + base : base;
}

const char* SqlType(std::int32_t type)
{
    // Text columns become TEXT and number columns INTEGER; every other type is stored as REAL.
    return type == ColumnTypeText ? "TEXT" : IsNumberType(type) ? "INTEGER" : "REAL";
}

// A statement that finishes itself.
class Statement {
public:
    // Takes ownership of the prepared statement; finalizing a null statement does nothing, so a
    // failed Prepare needs no special case.
    explicit Statement(sqlite3_stmt* statement) : m_statement(statement) {}
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement;
};

// Valid text is bound with SQLITE_STATIC, so SQLite reads the caller's bytes without copying them;
// repaired text is bound with SQLITE_TRANSIENT because `repaired` goes away when this function
// returns.
void BindText(sqlite3_stmt* statement, int index, std::string_view text)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    if (IsValidUtf8(bytes, text.size())) {
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        return;
    }
    const std::string repaired = RepairUtf8(bytes, text.size());
    sqlite3_bind_text(statement, index, repaired.data(), static_cast<int>(repaired.size()), SQLITE_TRANSIENT);
}

}  // namespace

// Taking the two bookkeeping names first means no input table can be given either of them.
SqliteExport::SqliteExport(const std::string& path, std::string name, const Catalogue* catalogue)
    : m_name(std::move(name)), m_catalogue(catalogue), m_tableNames({kColumnsTable, kCatalogueTable})
{
    // Even when the open fails, SQLite usually returns a handle; Fail adds that handle's message,
    // and the destructor closes it.
    if (sqlite3_open_v2(path.c_str(), &m_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        Fail("cannot create the database");
    m_tableNames.Take(kColumnsTable);
    m_tableNames.Take(kCatalogueTable);
    // A new file built in one go: no journal, no syncing until it is complete, large pages.
    Execute("PRAGMA page_size=65536; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; "
            "PRAGMA locking_mode=EXCLUSIVE; PRAGMA temp_store=MEMORY; PRAGMA cache_size=-32768");
    // Every table and row goes into this one transaction, which Finish commits.
    Execute("BEGIN");
    Execute(std::string("CREATE TABLE ") + kColumnsTable +
            "(table_name TEXT NOT NULL, position INTEGER NOT NULL, label TEXT NOT NULL, type_code INTEGER NOT NULL)");
    // This statement is prepared once and reused for each table's column rows until Finish or the
    // destructor finalizes it.
    m_columnsInsert = Prepare(std::string("INSERT INTO ") + kColumnsTable + " VALUES (?,?,?,?)");
    if (m_catalogue)
        WriteCatalogue();
}

// Both calls accept null, which is what Finish leaves behind after a successful close.
SqliteExport::~SqliteExport()
{
    sqlite3_finalize(m_columnsInsert);
    sqlite3_close_v2(m_database);
}

void SqliteExport::Fail(const std::string& what)
{
    std::string text = m_name + ": " + what;
    if (m_database)
        text += std::string(": ") + sqlite3_errmsg(m_database);
    throw OutputError(text);
}

void SqliteExport::Execute(const std::string& sql)
{
    if (sqlite3_exec(m_database, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("cannot write the database");
}

sqlite3_stmt* SqliteExport::Prepare(const std::string& sql)
{
    sqlite3_stmt* statement = nullptr;
    // The length passed includes the terminating NUL; SQLITE_PREPARE_PERSISTENT tells SQLite the
    // statement will be reused many times.
    if (sqlite3_prepare_v3(m_database, sql.c_str(), static_cast<int>(sql.size() + 1), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        Fail("cannot write the database");
    return statement;
}

// The keys count _nRow, and _name when rows have names, alongside every cell column; the limit is
// checked before anything is created, so a refused table leaves the database usable for the
// others.
void SqliteExport::AddTable(const ExportTable& table, const std::string& stem, Progress& progress)
{
    const std::vector<std::string> keys = table.Keys();
    // Passing -1 reads the limit without changing it; with a limit of 2000, a table with 2001 keys
    // is refused.
    const int limit = sqlite3_limit(m_database, SQLITE_LIMIT_COLUMN, -1);
    if (keys.size() > static_cast<std::size_t>(limit))
        throw TableRefused("the table has " + std::to_string(keys.size()) + " columns with _nRow, SQLite holds at most " +
                           std::to_string(limit));
    // For the stem "data" this normally gives the table "data" and the index "data__nRow".
    const std::string name = m_tableNames.Take(TableBase(stem));
    const std::string indexName = m_tableNames.Take(name + "__nRow");

    std::string create = "CREATE TABLE " + Quoted(name) + "(" + Quoted(keys[0]) + " INTEGER NOT NULL";
    if (table.names)
        create += ", " + Quoted(keys[1]) + " TEXT";
    // keys[0] is the row id and keys[1] the row name when there is one, so cell columns begin
    // after them.
    const std::size_t firstCell = table.names ? 2 : 1;
    for (std::size_t k = 0; k < table.View().ColumnCount(); ++k)
        create += ", " + Quoted(keys[firstCell + k]) + " " + SqlType(table.View().Columns()[k].type);
    Execute(create + ")");
    // Rows are inserted before the index exists, so the index is built once at the end rather than
    // updated with every insert.
    progress.Start(FileNameOf(table.input.Path()), table.View().RowCount());
    WriteRows(table, name, progress);
    WriteColumns(table, name);
    Execute("CREATE INDEX " + Quoted(indexName) + " ON " + Quoted(name) + "(" + Quoted(keys[0]) + ")");
}

void SqliteExport::WriteRows(const ExportTable& table, const std::string& name, Progress& progress)
{
    // With three cell columns and row names, this gives five parameters.
    const std::size_t values = table.View().ColumnCount() + (table.names ? 2 : 1);
    std::string sql = "INSERT INTO " + Quoted(name) + " VALUES (?";
    for (std::size_t k = 1; k < values; ++k)
        sql += ",?";
    const Statement insert(Prepare(sql + ")"));
    sqlite3_stmt* const statement = insert.get();
    const int firstCell = table.names ? 3 : 2;  // parameters count from 1
    const TableView& view = table.View();
    for (std::size_t row = 0; row < view.RowCount(); ++row) {
        sqlite3_bind_int64(statement, 1, view.RowId(row));
        // A row with no name gets an explicit NULL because sqlite3_reset keeps the previous row's
        // bindings.
        if (table.names) {
            if (const auto rowName = RowNameOf(*table.names, row))
                BindText(statement, 2, *rowName);
            else
                sqlite3_bind_null(statement, 2);
        }
        view.VisitRow(row, [&](std::size_t column, const CellBytes& cell) {
            const int index = firstCell + static_cast<int>(column);
            if (cell.type == ColumnTypeText)
                BindText(statement, index, std::string_view(reinterpret_cast<const char*>(cell.data), cell.size));
            else if (IsNumberType(cell.type))
                sqlite3_bind_int64(statement, index, LoadUnsigned(cell.data));
            else
                sqlite3_bind_double(statement, index, LoadReal(cell.data));
        });
        // After the step, reset makes the statement ready for the next row.
        if (sqlite3_step(statement) != SQLITE_DONE)
            Fail("cannot write the database");
        sqlite3_reset(statement);
        progress.Update(row);
    }
}

void SqliteExport::WriteColumns(const ExportTable& table, const std::string& name)
{
    sqlite3_stmt* const statement = m_columnsInsert;
    for (std::size_t k = 0; k < table.View().ColumnCount(); ++k) {
        // The table name stays alive for the whole loop, so it can be bound without a copy.
        sqlite3_bind_text(statement, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        // Column positions count from 1.
        sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(k + 1));
        BindText(statement, 3, table.input.Labels()[k]);
        sqlite3_bind_int64(statement, 4, table.View().Columns()[k].type);
        if (sqlite3_step(statement) != SQLITE_DONE)
            Fail("cannot write the database");
        sqlite3_reset(statement);
    }
}

void SqliteExport::WriteCatalogue()
{
    Execute(std::string("CREATE TABLE ") + kCatalogueTable + "(mid TEXT NOT NULL, text TEXT NOT NULL)");
    const Statement insert(Prepare(std::string("INSERT INTO ") + kCatalogueTable + " VALUES (?,?)"));
    sqlite3_stmt* const statement = insert.get();
    // Entries are written in the catalogue's own order.
    for (std::size_t k = 0; k < m_catalogue->EntryCount(); ++k) {
        const Catalogue::Entry entry = m_catalogue->EntryAt(k);
        // Comments, text and other nodes between the messages count as entries but name nothing.
        if (entry.mid.empty() && entry.content.empty())
            continue;
        BindText(statement, 1, entry.mid);
        BindText(statement, 2, entry.content);
        if (sqlite3_step(statement) != SQLITE_DONE)
            Fail("cannot write the database");
        sqlite3_reset(statement);
    }
}

// sqlite3_close fails with SQLITE_BUSY while any statement is still unfinalized, so the shared
// insert is finalized first; the database handle is cleared afterwards so the destructor does not
// close it a second time.
void SqliteExport::Finish()
{
    Execute("COMMIT");
    sqlite3_finalize(m_columnsInsert);
    m_columnsInsert = nullptr;
    if (sqlite3_close(m_database) != SQLITE_OK)
        Fail("cannot complete the database");
    m_database = nullptr;
}
