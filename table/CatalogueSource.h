// The catalogue as a file: opened without blocking, checked on its descriptor to be a regular
// file (as InputFile opens every input), then read front to back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "InputFile.h"

class CatalogueSource {
public:
    // Throws TableError: kCannotReadCatalogue when nothing (CatalogueMissing) or no regular file
    // (CatalogueNotRegularFile) is at `path`; kCannotParseCatalogue (CatalogueUnreadable) when it
    // cannot be opened for another reason. A FIFO or device never blocks the call.
    explicit CatalogueSource(const std::string& path);
    CatalogueSource(const CatalogueSource&) = delete;
    CatalogueSource& operator=(const CatalogueSource&) = delete;

    // The size when it was opened; the bytes read may differ if the file changes meanwhile.
    std::uint64_t Size() const { return m_file.Size(); }

    // Up to `count` bytes into `buffer`; 0 at the end. Throws TableError(kCannotParseCatalogue,
    // CatalogueUnreadable) on a read error.
    std::size_t Read(unsigned char* buffer, std::size_t count);
    // Back to the first byte.
    void Rewind();

private:
    [[noreturn]] void ThrowUnreadable(int error) const;

    std::string m_path;
    InputFile m_file;
};
