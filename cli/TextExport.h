// The export formats written as a stream of bytes: CSV, TSV, JSON and JSON lines.
#pragma once

#include <string>
#include <string_view>

#include "ByteSink.h"
#include "ExportTable.h"
#include "Progress.h"

enum class Separated { Csv, Tsv };

// Every cell as the viewer shows it (invalid UTF-8 as U+FFFD), a header of labels first. CSV
// quotes a field holding a comma, a quote, CR or LF (RFC 4180, quotes doubled); TSV writes tab,
// CR, LF and backslash as \t, \r, \n and \\. Records end with LF; `bom` starts with U+FEFF.
void WriteSeparated(const ExportTable& table, Separated kind, bool bom, ByteSink& out, Progress& progress);

// One object per row keyed by the column keys: an array of them (`lines` false), or one per line.
void WriteJson(const ExportTable& table, bool lines, ByteSink& out, Progress& progress);

// A field as CSV or TSV writes it.
void AppendCsvField(std::string& out, std::string_view text);
void AppendTsvField(std::string& out, std::string_view text);
