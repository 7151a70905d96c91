// Differential test of the catalogue reader against the toolkit's own wxXmlDocument: the
// hand-written cases, then generated catalogues and mutants of each, must be accepted or
// refused alike and give the same entries. Usage: catalogue_oracle_test [catalogues [seed]].
#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/init.h>

#include "CatalogueGenerator.h"
#include "SeedCatalogues.h"
#include "ToolkitComparison.h"

namespace {

// Each generated catalogue thus accounts for four comparisons: itself and three mutants.
constexpr int kMutantsPerCatalogue = 3;
// Caps the printed lines only; every difference is still counted toward the summary and the exit
// status.
constexpr int kDifferencesShown = 10;

struct Tally {
    long compared = 0;
    long accepted = 0;
    long converted = 0;
    long differences = 0;

    void Compare(const unsigned char* bytes, std::size_t size, const std::string& what)
    {
        const Comparison comparison = CompareWithToolkit(bytes, size);
        ++compared;
        // A bool adds 0 or 1, so these count accepted and converted catalogues.
        accepted += comparison.accepted;
        converted += comparison.converted;
        if (comparison.difference.empty())
            return;
        if (++differences <= kDifferencesShown)
            std::printf("DIFFERENCE: %s (%zu bytes): %s\n", what.c_str(), size, comparison.difference.c_str());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // A non-numeric or negative count leaves the loop below empty, so only the seed cases run.
    const long catalogues = argc > 1 ? std::atol(argv[1]) : 3000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20240611;
    // The toolkit must stay initialised for every comparison, so it lives for the whole of main.
    const wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::fprintf(stderr, "cannot initialise the toolkit\n");
        // Exit status 2 marks a setup failure, apart from 1 for differences.
        return 2;
    }

    Tally tally;
    for (const SeedCatalogue& catalogue : SeedCatalogues())
        tally.Compare(reinterpret_cast<const unsigned char*>(catalogue.bytes.data()), catalogue.bytes.size(),
                      "case \"" + catalogue.what + "\"");
    for (long k = 0; k < catalogues; ++k) {
        // Wraps modulo 2^64; seed 1 with k 2 gives 1000005. The printed run seed and index
        // recompute it.
        const std::uint64_t caseSeed = seed * 1000003u + static_cast<std::uint64_t>(k);
        const GeneratedCatalogue generated = GenerateCatalogue(caseSeed);
        const std::string where = "seed " + std::to_string(seed) + " catalogue " + std::to_string(k);
        tally.Compare(generated.bytes.data(), generated.bytes.size(), where + " (" + generated.description + ")");
        for (int m = 0; m < kMutantsPerCatalogue; ++m) {
            // Adding 1 keeps mutant seeds apart from the catalogue's own seed; caseSeed 1000005
            // with m 0 gives 31000156.
            const GeneratedCatalogue mutant = Mutate(generated, caseSeed * 31 + static_cast<std::uint64_t>(m) + 1);
            tally.Compare(mutant.bytes.data(), mutant.bytes.size(),
                          where + " mutant " + std::to_string(m) + " (" + mutant.description + ")");
        }
    }
    std::printf("catalogue oracle: %ld catalogues compared with wxXmlDocument (%ld accepted, %ld of them "
                "converted from a legacy code page and compared for acceptance only), %ld differences\n",
                tally.compared, tally.accepted, tally.converted, tally.differences);
    // Fails the run if any comparison differed, including those beyond the printed ten.
    return tally.differences == 0 ? 0 : 1;
}
