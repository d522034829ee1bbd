#pragma once

#include <QString>

// How a number cell shows in the spreadsheet, taken from its number format: a date, a time,
// a date with a time, or a number (with fixed decimals, a percent sign or thousands separators
// when the format asks for them). Numbers never come out in scientific notation.
class CellFormat {
public:
    enum class Kind { General, Number, Date, Time, DateTime };

    CellFormat() = default;
    // A built-in format by its identifier (the code is empty) or a custom one by its code.
    static CellFormat fromCode(int id, const QString& code);

    Kind kind() const { return m_kind; }
    bool isDateOrTime() const { return m_kind == Kind::Date || m_kind == Kind::Time || m_kind == Kind::DateTime; }
    QString format(double value, bool date1904) const;

    // 15 significant digits, as the spreadsheet keeps them; whole numbers without ".0".
    static QString general(double value);
    // A date serial number as "2026-12-13", "08:30[:15]" or "2026-12-13 08:30[:15]".
    static QString fromSerial(double serial, bool date1904, Kind kind, bool seconds);

private:
    Kind m_kind = Kind::General;
    int m_decimals = 0;
    bool m_percent = false;
    bool m_thousands = false;
    bool m_seconds = false;
};
