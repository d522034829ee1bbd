#pragma once

#include "sheet/FormatCode.h"

// Applies the number section of a format code to a value: digit placeholders "0", "#", "?",
// the decimal point, thousands separators and scaling commas, percent, scientific notation,
// literal text and General inside a section, and [DBNum1] Chinese numerals.
namespace NumberPattern {
// withSign: the section is the only one, so a negative value shows its own minus sign.
QString apply(const FormatCode::Section& section, double value, bool withSign);
} // namespace NumberPattern
