// The last catalogue read, kept while its file's bytes stay the same. Every load still reads
// and hashes the whole file (a changed catalogue is always seen, even with the same size and
// time stamp), but parses it only when its bytes changed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Catalogue.h"

class CatalogueCache {
public:
    // Catalogue::Load(path), or the catalogue of the last load when the file holds the same
    // bytes. Throws what Catalogue::Load throws. Safe to call from any thread; loads run one
    // at a time.
    std::shared_ptr<const Catalogue> Load(const std::string& path);

private:
    std::mutex m_mutex;
    std::shared_ptr<const Catalogue> m_catalogue;
    std::uint64_t m_size = 0;
    std::uint64_t m_digest = 0;
};
