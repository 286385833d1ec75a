// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The command line's message lines on standard error, and the texts that go into them:
// whatever came from the input is made safe to show there.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <optional>

#include "model/calc_record.h"

namespace hpd::cli {

// The name that the usage and every message of the program's own give it, whatever
// path or file name started it: the one the manual page and the examples use.
inline constexpr const char* kProgramName = "hpdcalc-cli";

// Whether all of bytes went out.
[[nodiscard]] bool Write(std::FILE* stream, QByteArrayView bytes);

// Text from a file, made safe to show: every control character as its escape (\x1b),
// the rest as it is.
[[nodiscard]] QString Escaped(const QString& text);

// One message line on standard error; whatever control characters came into it from
// the input are escaped, so that it stays one line and cannot drive the terminal.
void Message(const QString& text);

// A message of the program itself, headed by its name.
void ProgramMessage(const QString& text);

// A cell's text in a message: quoted, with what would break the line, the quotes or
// the terminal escaped, so that one message stays one line; a long one cut short.
[[nodiscard]] QString QuotedValue(const QString& text);

// A name in a message's own quotes (“…”): cut short as a quoted value is; the control
// characters are escaped with the whole message.
[[nodiscard]] QString ShownName(const QString& name);

// A file's path in a message's own quotes (“…”), whole: a path cut short would name
// no file.
[[nodiscard]] QString QuotedPath(const QString& path);

// Why a good row has no distance or no level, or nothing when it has both.
[[nodiscard]] std::optional<QString> ResultProblem(const CalcRecord& record);

} // namespace hpd::cli
