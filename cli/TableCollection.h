// Outputs that hold several tables in one file: an SQLite database, an Excel workbook.
#pragma once

#include <string>

#include "ByteSink.h"
#include "ExportTable.h"
#include "Progress.h"

// A table the output cannot hold (over a limit of the format); the output is still good for
// the other tables. what() says which limit.
class TableRefused : public OutputError {
public:
    using OutputError::OutputError;
};

class TableCollection {
public:
    virtual ~TableCollection() = default;
    // Adds the table under a name made from `stem`. Throws TableRefused before writing anything
    // of a table over the format's limits, OutputError when the output as a whole failed.
    virtual void AddTable(const ExportTable& table, const std::string& stem, Progress& progress) = 0;
    // Completes the file; throws OutputError.
    virtual void Finish() = 0;
};
