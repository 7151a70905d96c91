// Reading /proc.
#include "ProcessMemory.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// The value after "key:" on the first line of `path` that starts with `key`.
std::string ProcValue(const char* path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    // Returns the first line matching the prefix that has a colon, with leading spaces and tabs
    // stripped after it, so "MemTotal:   24641536 kB" gives "24641536 kB".
    while (std::getline(in, line)) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

}  // namespace

std::uint64_t ProcessMemory(const char* field)
{
    const std::string value = ProcValue("/proc/self/status", std::string(field) + ":");
    // stoull stops at the space before the unit, so "123 kB" becomes 123 × 1024 = 125952 bytes.
    return value.empty() ? 0 : std::stoull(value) * 1024;  // the kernel writes kB
}

ResidentMemory ReadResidentMemory()
{
    ResidentMemory memory;
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        const bool current = line.compare(0, 6, "VmRSS:") == 0;
        const bool peak = line.compare(0, 6, "VmHWM:") == 0;
        // Both fields come from the same pass over the file, so current and peak are read
        // together; a field that is absent stays 0.
        if (current || peak)
            (current ? memory.current : memory.peak) = std::stoull(line.substr(6)) * 1024;
    }
    return memory;
}

bool ResetPeakMemory()
{
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    // The "5" may sit in the stream's buffer until fclose, so a failing close counts as failure
    // just as a failing write does.
    return std::fclose(file) == 0 && written;
}

std::string MachineDescription()
{
    std::ostringstream text;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    std::string cpu = ProcValue("/proc/cpuinfo", "model name");
    if (cpu.empty())
        cpu = "unknown CPU";
    const std::string total = ProcValue("/proc/meminfo", "MemTotal:");
    // MemTotal is in kB: 24641536 kB divided by 1024 × 1024 gives 23.5 GiB; without that line the
    // memory shows as 0.0.
    const double gib = total.empty() ? 0.0 : std::stod(total) / (1024.0 * 1024.0);
    text << cores << (cores == 1 ? " core, " : " cores, ") << cpu << ", ";
    text.precision(1);
    text << std::fixed << gib << " GiB memory";
    return text.str();
}
