// libFuzzer target for the string catalogue reader: any bytes as uistring.xml are accepted or
// refused exactly as the toolkit's own wxXmlDocument accepts or refuses them, and an accepted
// catalogue gives the toolkit's entries and finds each mid's first text. Aborts on a difference.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <wx/init.h>

#include "ToolkitComparison.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static const wxInitializer toolkit;
    if (!toolkit.IsOk())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Comparison comparison = CompareWithToolkit(data, size);
    if (!comparison.difference.empty()) {
        std::fprintf(stderr, "the catalogue reader differs from the toolkit: %s\n", comparison.difference.c_str());
        std::abort();
    }
    return 0;
}
