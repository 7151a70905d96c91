// The viewer's reading of a catalogue against the toolkit's own: wxXmlDocument loads the same
// bytes, and the viewer's rules are applied to its tree. Shared by the differential test and
// the fuzzer; the toolkit must have been initialised (wxInitializer).
#pragma once

#include <cstddef>
#include <string>

struct Comparison {
    bool accepted = false;   // by the viewer (and, unless they differ, by the toolkit)
    bool converted = false;  // a legacy code page converted: its texts were not compared
    std::string difference;  // empty when both read the catalogue the same
};

Comparison CompareWithToolkit(const unsigned char* bytes, std::size_t size);
