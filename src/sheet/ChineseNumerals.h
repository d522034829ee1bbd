#pragma once

#include <QString>

// Numbers written in Chinese characters, as certificates and the spreadsheet's [DBNum1] formats
// write them: "三", "十七", "一百零五"; years digit by digit ("二〇二五").
namespace ChineseNumerals {
// A whole number in words ("一百零五", "负五").
QString cardinal(qint64 value);
// A number in words with its fraction read digit by digit ("三点五"); digits is how many
// fraction digits at most (trailing zeros dropped).
QString decimal(double value, int digits = 6);
// Every digit on its own: 2025 → "二〇二五".
QString digits(const QString& arabic);
// A date as formal certificates write it: "二〇二五年三月七日".
QString date(int year, int month, int day);
} // namespace ChineseNumerals
