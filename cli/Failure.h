// The lines that report a failure on standard error: "qrbtool: FILE: MESSAGE (detail)".
#pragma once

#include <string>

#include "TableError.h"

// The viewer's message (UTF-8), then the fault's English detail in parentheses when there is one.
std::string FailureText(const TableError& error);

// A wide message text (the viewer's) as UTF-8.
std::string Utf8Of(const wchar_t* text);

// "qrbtool: SUBJECT: TEXT" on standard error, after clearing any progress bar there.
void ReportProblem(const std::string& subject, const std::string& text);
void ReportFailure(const std::string& subject, const TableError& error);
// "qrbtool: TEXT", for problems with no file to name.
void ReportProblem(const std::string& text);
