// Find in cells and copy of a whole table, timed through the main window's real commands on the
// table the load benchmark left loaded.
#pragma once

#include <string>
#include <vector>

#include "InputGenerator.h"
#include "Samples.h"

class QRBEditor;

struct FindCopyResult {
    std::string fileName;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    Samples findNone;  // ms: a text no cell holds, every cell searched
    Samples copyAll;   // ms: select all, then copy as text and HTML
    // The processor time this process spent in each (less than the above when others compete).
    Samples findNoneCpu;
    Samples copyAllCpu;
};

// `runs` timings of each after one untimed warm-up. Exits the process when a command goes wrong.
FindCopyResult TimeFindAndCopy(QRBEditor& app, const TableFile& table, int runs);

void PrintFindAndCopy(const std::vector<FindCopyResult>& results);
