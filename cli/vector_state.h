// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

namespace hpd::cli {

// Marks the upper parts of the vector registers clean (vzeroupper) on a processor that
// has them, and does nothing elsewhere.
//
// The model is compiled for the baseline x86-64 instruction set, whose SSE instructions
// keep the upper parts of the registers they write. The string code of the C library and
// Qt that reads and writes the CSV uses the wider registers; once their upper parts are
// left in use, every SSE instruction of the calculation waits on the old register value,
// and a row's calculation took half as long again (measured: 33 µs a row against 20 µs,
// and 23 µs with this call before each batch).
void ClearUpperVectorState() noexcept;

} // namespace hpd::cli
