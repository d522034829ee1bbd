#pragma once

#include <QString>

class QLineEdit;

// Number boxes: integer boxes take digits and a leading "-", decimal boxes also one ".".
// What still cannot be read as a number (an empty box, a lone "-" or ".") is stored as 0,
// the value every number column starts from.
namespace NumberInput {

void makeInteger(QLineEdit* box);
void makeDecimal(QLineEdit* box);

int readInt(const QString& text);
double readDouble(const QString& text);

// A stored number as the box shows it: no exponent, no trailing zeros.
QString show(double value);

} // namespace NumberInput
