#pragma once

#include <QString>
#include <vector>

// A spreadsheet number-format code ("#,##0.00", "yyyy\"年\"m\"月\"d\"日\"", "[DBNum1]General",
// "0.00;[Red]-0.00;\"-\"") read once into sections of tokens that CellFormat applies to values.
// Reading is linear in the length of the code.
namespace FormatCode {

enum class Token {
    Literal, // text shown as it is
    Year, // count 2 or 4
    Month, // count 1, 2 (number), 3 (Mar), 4 (March), 5 (M)
    Day, // count 1, 2 (number), 3 (Fri), 4 (Friday)
    ChineseWeekday, // count 3 (五), 4 (星期五)
    Hour,
    Minute,
    Second,
    FractionOfSecond, // count = digits
    AmPm, // text: "AM/PM", "A/P" or "上午/下午"
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
    Digit, // text: "0", "#" or "?"
    Point,
    Comma,
    Percent,
    Exponent, // text: "+" or "-"
    Text, // "@"
    General,
};

struct Piece {
    Token token;
    int count = 1;
    QString text;
};

struct Section {
    std::vector<Piece> pieces;
    bool hasCondition = false;
    QString conditionOp; // "<", "<=", ">", ">=", "=", "<>"
    double conditionValue = 0;
    bool chineseNumerals = false; // [DBNum1]
    bool isDate = false; // holds a date or time token
    bool isText = false; // holds "@"
    bool isNumber = false; // holds digit placeholders or General
};

std::vector<Section> parse(const QString& code);

} // namespace FormatCode
