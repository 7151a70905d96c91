// Temporary files beside their target, renamed into place; a signal handler removes those left.
#include "OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Temporary files the signal handler removes: fixed slots, so the handler needs no allocation.
constexpr int kSlots = 8;
// Each slot holds one NUL-terminated path, so a path of 4096 bytes or more cannot be stored and is
// never registered.
constexpr std::size_t kPathRoom = 4096;
char g_paths[kSlots][kPathRoom];
// A slot is set to 1 only after its path has been copied in, so the handler never reads a
// half-written path.
volatile std::sig_atomic_t g_used[kSlots];

// Returns the slot index, or -1 when the path is too long or all eight slots are taken; such a
// file is still removed by Discard, but not by a signal.
int Register(const std::string& path)
{
    if (path.size() >= kPathRoom)
        return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_used[slot])
            continue;
        // The size plus one copies the terminating NUL as well.
        std::memcpy(g_paths[slot], path.c_str(), path.size() + 1);
        g_used[slot] = 1;
        return slot;
    }
    return -1;
}

void Unregister(int slot)
{
    // A slot of -1 marks a file that never got one.
    if (slot >= 0)
        g_used[slot] = 0;
}

// Removes every registered file, puts back the default action and raises the signal again; the
// handled signal stays blocked while the handler runs, so the new one arrives when it returns and
// ends the process as it would have without the handler.
void RemoveAndEnd(int signal)
{
    for (int slot = 0; slot < kSlots; ++slot) {
        if (g_used[slot])
            unlink(g_paths[slot]);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// "a/b.csv" gives "a", "/b.csv" gives "/", and "b.csv" gives ".".
std::string Folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The permissions a newly created file gets under the process's umask.
mode_t NewFileMode()
{
    // The umask can only be read by setting it, so it is set to 0 and put straight back; with a
    // umask of 022 the result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string SystemText(int error)
{
    return std::strerror(error);
}

}  // namespace

// When lstat fails, for example because nothing is there, there is nothing to refuse; lstat judges
// a symbolic link itself, not what it points to.
void RequireReplaceable(const std::string& target, bool replace)
{
    struct stat status;
    if (lstat(target.c_str(), &status) != 0)
        return;
    if (S_ISDIR(status.st_mode))
        throw OutputError(target + ": is a folder");
    if (!replace)
        throw OutputError(target + ": already exists (--force replaces it)");
}

void RemoveTemporariesOnSignal()
{
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

OutputFile::OutputFile(std::string target, bool replace) : m_target(std::move(target)), m_replace(replace)
{
    RequireReplaceable(m_target, m_replace);
    // "out/data.csv" gives "out/.data.csv.qrbtool-XXXXXX", whose six X's mkostemp replaces; the
    // file stays in the target's folder so that the final rename happens within one file system.
    std::string pattern = Folder(m_target) + "/." + BaseName(m_target) + ".qrbtool-XXXXXX";
    // Blocked while the slot is filled, so that a signal never finds a file it does not know.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    m_descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    // errno is saved before sigprocmask can change it.
    const int error = errno;
    if (m_descriptor >= 0) {
        m_temporary = pattern;
        m_slot = Register(m_temporary);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (m_descriptor < 0)
        throw OutputError(m_target + ": cannot create: " + SystemText(error));
    // mkostemp makes a file only its owner can read, so it is given the mode an ordinary new file
    // would get.
    fchmod(m_descriptor, NewFileMode());
}

OutputFile::~OutputFile()
{
    Discard();
}

void OutputFile::CloseDescriptor()
{
    if (m_descriptor >= 0)
        close(m_descriptor);
    m_descriptor = -1;
}

// With no temporary path it only closes, so the destructor may call it after Commit or after an
// earlier Discard; a signal between the unlink and the unregistering only repeats an unlink of a
// path already gone.
void OutputFile::Discard()
{
    CloseDescriptor();
    if (m_temporary.empty())
        return;
    unlink(m_temporary.c_str());
    Unregister(m_slot);
    m_slot = -1;
    m_temporary.clear();
}

void OutputFile::Commit()
{
    // std::exchange sets the descriptor to -1 before closing, so Discard does not close it a
    // second time; close can report a write failure the system had put off.
    if (m_descriptor >= 0 && close(std::exchange(m_descriptor, -1)) != 0) {
        const int error = errno;
        Discard();
        throw OutputError(m_target + ": cannot write: " + SystemText(error));
    }
    // rename replaces an existing target in one step, while RENAME_NOREPLACE fails with EEXIST
    // when a file has appeared at the target since the constructor's check.
    const int moved = m_replace ? std::rename(m_temporary.c_str(), m_target.c_str())
                                : renameat2(AT_FDCWD, m_temporary.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE);
    if (moved != 0) {
        const int error = errno;
        Discard();
        throw OutputError(m_target + (error == EEXIST ? std::string(": already exists (--force replaces it)")
                                                      : ": cannot write: " + SystemText(error)));
    }
    // Once the path is cleared, the destructor's Discard finds nothing left to remove.
    Unregister(m_slot);
    m_slot = -1;
    m_temporary.clear();
}
