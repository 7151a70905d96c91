// Where row names come from: uistring.xml in the working folder, or else the one beside the
// opened table (a viewer started from a desktop menu works in the home folder).
#pragma once

#include <string>

inline constexpr const char* kCatalogueFileName = "uistring.xml";

struct CataloguePlace {
    // The catalogue to read (an absolute path), or empty when neither place has one.
    std::string path;
    // Both places looked in, absolute; the second is empty when the table lies in the working folder.
    std::string inWorkingFolder;
    std::string besideTable;
};

// The catalogue for the table at `tablePath` (in the platform's file name encoding). The working
// folder's wins whenever something is there, even a file that cannot be read or parsed: the
// table's folder is only looked in when the working folder has nothing of that name.
CataloguePlace FindCatalogue(const std::string& tablePath);
