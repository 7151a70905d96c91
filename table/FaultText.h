// The line of detail that goes with a failure's message: what exactly was wrong, and where.
#pragma once

#include <string>

#include "TableError.h"

// Chinese for the viewer's boxes, English for the command-line tool's messages.
enum class FaultLanguage { Chinese, English };

// UTF-8; empty for a fault of unspecified kind. Rows and columns are counted from 1, columns
// among the table's own (not counting _nRow).
std::string DescribeFault(const Fault& fault, FaultLanguage language);
