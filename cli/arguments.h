// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The command line's arguments: every option defined once (kOptions), the parser and
// --help built from that table, and the refusals made before anything is read.

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

#include "cli/run.h"

namespace hpd::cli {

// One option of the command line besides --help and --version: its long name, the
// name of its value (empty for a switch) and its help text (UTF-8).
struct OptionSpec {
    const char* name;
    const char* valueName;
    const char* help;
};

// The options in the order --help lists them.
[[nodiscard]] std::span<const OptionSpec> OptionSpecs() noexcept;

// The arguments read: the run's options, or the status to exit with at once (after
// --help or --version, or a refusal, whose message and usage have gone to standard
// error).
struct Arguments {
    std::optional<Options> options;
    int status = kAllGood;
};

// Reads the program's arguments, its own name first. With no FILE and a terminal for
// standard input, the usage, as waiting for typed CSV would look like a hang.
[[nodiscard]] Arguments ParseArguments(const QStringList& arguments);

// The whole command: the arguments read, then the run; its exit status.
[[nodiscard]] int RunCommand(const QStringList& arguments);

} // namespace hpd::cli
