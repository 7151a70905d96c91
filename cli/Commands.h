// The commands of qrbtool: each registers its subcommand, options and callback on the app.
#pragma once

#include <CLI/CLI.hpp>

void AddInfoCommand(CLI::App& app);
void AddCheckCommand(CLI::App& app);
void AddExportCommand(CLI::App& app);
