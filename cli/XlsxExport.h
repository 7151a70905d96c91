// Tables into one Excel workbook, written in constant memory: a sheet per input named after
// its file, a header row of labels, the header row and the first column frozen, numbers as
// numbers and texts as texts. A table over Excel's limits is refused before any of it is written.
#pragma once

#include <xlsxwriter.h>

#include <optional>
#include <string>

#include "ColumnKeys.h"
#include "TableCollection.h"

// Excel's limits.
inline constexpr std::size_t kExcelMaxDataRows = 1048575;  // below the header row
inline constexpr std::size_t kExcelMaxColumns = 16384;
inline constexpr std::size_t kExcelMaxCellCharacters = 32767;
inline constexpr std::size_t kExcelMaxSheetName = 31;

class XlsxExport : public TableCollection {
public:
    // Builds the workbook at `path`; `name` names it in failures. `zip64`: the workbook may
    // pass 4 GB.
    XlsxExport(const std::string& path, std::string name, bool zip64);
    ~XlsxExport() override;

    void AddTable(const ExportTable& table, const std::string& stem, Progress& progress) override;
    void Finish() override;

private:
    [[noreturn]] void Fail(lxw_error error);
    void Check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            Fail(error);
    }
    std::string SheetName(const std::string& stem);
    void WriteHeader(lxw_worksheet* sheet, const ExportTable& table);
    void WriteRows(lxw_worksheet* sheet, const ExportTable& table, Progress& progress);

    std::string m_name;
    std::string m_temporaryFolder;
    lxw_workbook* m_workbook = nullptr;
    lxw_format* m_headerFormat = nullptr;
    UniqueNames m_sheetNames;
};

// Why Excel cannot hold the table (which limit, and where), or nothing when it can.
std::optional<std::string> ExcelLimitProblem(const ExportTable& table);

// `stem` as a sheet name: the characters Excel forbids ([]:*?/\) as '_', no apostrophe at
// either end, at most `room` UTF-16 units (Excel's measure) without cutting a character.
std::string SheetNameBase(const std::string& stem, std::size_t room = kExcelMaxSheetName);
