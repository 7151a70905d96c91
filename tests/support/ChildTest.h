// Tests that must run in a process of their own (under an address-space limit, say): the test
// binary starts itself again on one test, and tells whether a limit can apply at all.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// AddressSanitizer reserves terabytes of address space, so no address-space limit can apply.
inline bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

// Runs this test binary again on the test `testName` ("Suite.Test") with the environment
// variable `variable` set to `value` (how the child knows it is one), and gives its wait status,
// or -1 when it could not be started.
inline int RunTestInChild(const std::string& testName, const char* variable, const std::string& value)
{
    std::string self(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        return -1;
    self.resize(static_cast<std::size_t>(length));
    std::string filter = "--gtest_filter=" + testName;
    char* const arguments[] = {self.data(), filter.data(), nullptr};
    setenv(variable, value.c_str(), 1);
    pid_t child = 0;
    const int started = posix_spawn(&child, self.c_str(), nullptr, nullptr, arguments, environ);
    unsetenv(variable);
    if (started != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}
