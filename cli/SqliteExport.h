// Tables into one new SQLite database: one SQL table per input, named after its file, typed
// columns under the unique column keys, an index on _nRow, a table _columns with each column's
// label and type code, and with a catalogue a table _uistring of its entries (mid, text) in
// document order, so that rows can be named by a join.
#pragma once

#include <sqlite3.h>

#include <string>

#include "Catalogue.h"
#include "ColumnKeys.h"
#include "TableCollection.h"

class SqliteExport : public TableCollection {
public:
    // Builds the database at `path` (a new, empty file); `name` names it in failures.
    SqliteExport(const std::string& path, std::string name, const Catalogue* catalogue);
    ~SqliteExport() override;

    void AddTable(const ExportTable& table, const std::string& stem, Progress& progress) override;
    void Finish() override;

private:
    void Execute(const std::string& sql);
    sqlite3_stmt* Prepare(const std::string& sql);
    [[noreturn]] void Fail(const std::string& what);
    void WriteRows(const ExportTable& table, const std::string& name, Progress& progress);
    void WriteColumns(const ExportTable& table, const std::string& name);
    void WriteCatalogue();

    std::string m_name;
    const Catalogue* m_catalogue;
    sqlite3* m_database = nullptr;
    UniqueNames m_tableNames;
    sqlite3_stmt* m_columnsInsert = nullptr;
};
