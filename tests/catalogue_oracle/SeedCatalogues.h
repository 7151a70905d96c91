// Hand-written catalogues that the differential test compares before the generated ones: the
// cases of the catalogue's unit tests and the corners that found faults before.
#pragma once

#include <string>
#include <vector>

struct SeedCatalogue {
    std::string what;
    std::string bytes;
};

std::vector<SeedCatalogue> SeedCatalogues();
