// Exit statuses shared by every command, and the way a command's callback ends with one.
#pragma once

#include <CLI/CLI.hpp>

// 0: done, all inputs fine (or the same). 1: a check found an invalid table, or a diff found a
// difference. 2: trouble: a file could not be read, a table was refused, an output not written.
enum ExitStatus : int { kExitOk = 0, kExitFound = 1, kExitTrouble = 2 };

// Ends a command's callback; main() turns it into the process's exit status. CLI11 prints
// nothing for a RuntimeError, so the command reports its own failures before.
inline void FinishCommand(int status)
{
    if (status != kExitOk)
        throw CLI::RuntimeError(status);
}
