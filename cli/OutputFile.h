// Output files that appear whole or not at all: the work goes to a temporary file beside the
// target, which is renamed over it when complete and removed on any failure, and also when the
// process is ended by SIGINT, SIGTERM or SIGHUP. An existing file is replaced only when allowed.
#pragma once

#include <string>

#include "ByteSink.h"

// Throws OutputError when something is at `target` and may not be replaced (before any work),
// or when it is a folder.
void RequireReplaceable(const std::string& target, bool replace);

// Makes the signals above remove the temporary files before the process ends; call once.
void RemoveTemporariesOnSignal();

class OutputFile {
public:
    // Creates the temporary file; throws OutputError when `target` may not be replaced or the
    // temporary file cannot be made.
    OutputFile(std::string target, bool replace);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& Target() const { return m_target; }
    // Where the work is written: by descriptor, or by path for libraries that open it themselves.
    int Descriptor() const { return m_descriptor; }
    const std::string& TemporaryPath() const { return m_temporary; }
    // Lets go of the descriptor for a library that writes through the path alone.
    void CloseDescriptor();

    // Closes the file and renames it to the target (without replacing a file that appeared in
    // the meantime unless allowed). Throws OutputError; the temporary file is then removed.
    void Commit();
    // Removes the temporary file; the target is left as it was.
    void Discard();

private:
    std::string m_target;
    std::string m_temporary;
    bool m_replace;
    int m_descriptor = -1;
    int m_slot = -1;
};
