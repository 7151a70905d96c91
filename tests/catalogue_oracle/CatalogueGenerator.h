// Random catalogues for the differential test: well-formed and not, in every encoding the
// toolkit reads and a few legacy code pages, with blanks placed around the toolkit's 1024-byte
// read blocks; and mutants of them (cut short, bytes flipped, inserted, removed, repeated).
// Each catalogue comes from its seed alone, so a failure reproduces from the seed it prints.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct GeneratedCatalogue {
    Bytes bytes;
    std::string description;  // the encoding and what was done to it
};

GeneratedCatalogue GenerateCatalogue(std::uint64_t seed);

// A copy of `original` with one to three random changes made by the seed.
GeneratedCatalogue Mutate(const GeneratedCatalogue& original, std::uint64_t seed);
