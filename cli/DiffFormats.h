// The formats a comparison is written in, each streamed into a ByteSink.
#pragma once

#include <string>
#include <string_view>

#include "ByteSink.h"
#include "DiffReport.h"

enum class DiffFormat { Text, Json, Csv, Html };

// The summary line, then column and row changes, each changed cell as "column: old -> new".
void WriteDiffText(const DiffReport& report, ByteSink& out);
// {"columns": {...}, "rows": {...}, "changed": [...]}, texts as strings.
void WriteDiffJson(const DiffReport& report, ByteSink& out);
// The highlighter convention of table diff tools: an action column, then every column.
void WriteDiffCsv(const DiffReport& report, ByteSink& out);
// One self-contained page: summary and tables of added, removed and changed rows.
void WriteDiffHtml(const DiffReport& report, ByteSink& out);

void WriteDiff(DiffFormat format, const DiffReport& report, ByteSink& out);
