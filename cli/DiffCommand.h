// qrbtool diff: what changed between two versions of a table.
#pragma once

#include <CLI/CLI.hpp>

// Registers the diff subcommand, its options and its callback.
void AddDiffCommand(CLI::App& app);
