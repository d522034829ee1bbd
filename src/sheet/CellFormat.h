#pragma once

#include "sheet/FormatCode.h"

#include <QString>
#include <memory>
#include <string_view>

// How a cell shows in the spreadsheet, from its number format: the format code applied to
// the value as the spreadsheet program applies it (dates and times in any pattern, Chinese
// numerals for [DBNum1], fixed decimals, thousands separators, percent, scientific notation,
// literal text, sections for negative numbers and zero, "@" and General).
class CellFormat {
public:
    enum class Kind { General, Number, Date, Time, DateTime, Text };

    CellFormat() = default;
    // A built-in format by its identifier (the code is empty) or a custom one by its code.
    static CellFormat fromCode(int id, const QString& code);
    // The code a built-in identifier stands for, as a Chinese-language spreadsheet shows it;
    // empty for General and for identifiers that have none.
    static QString builtInCode(int id);

    Kind kind() const { return m_kind; }
    bool isDateOrTime() const { return m_kind == Kind::Date || m_kind == Kind::Time || m_kind == Kind::DateTime; }
    QString format(double value, bool date1904) const;
    // A text cell under this format: "@" sections may add literal text around it.
    QString formatText(const QString& text) const;

    // General: up to 11 characters as the spreadsheet shows it in a cell ("1.23457E+17"
    // beyond), whole numbers without ".0".
    static QString general(double value);
    // True when general(value) writes `text` itself, value being the number the text reads as:
    // a plain decimal fraction ("-1234.5") of at most 15 significant digits, the form in which
    // files hold most fractions. Rounded to General's digits such a number gives back its own.
    static bool generalWritesAsIs(std::string_view text, double value);
    // The calendar day of a serial number; false outside the days the spreadsheet shows.
    static bool dateOf(double serial, bool date1904, int* year, int* month, int* day, int* secondOfDay);

private:
    std::shared_ptr<const std::vector<FormatCode::Section>> m_sections; // null: General
    Kind m_kind = Kind::General;
};
