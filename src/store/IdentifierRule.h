#pragma once

#include <QString>

// How a new identifier is formed: the table's two-letter code and a number, "ZT000001",
// "ZT000002", … Each new identifier is the successor of the greatest identifier of the whole
// table (in text order) that begins with the code, so it is unique in the table and sorts
// after every identifier made before it, which keeps "order by 编号" the order of adding.
//
// Successor of the greatest identifier G:
// - no identifier with the code yet: code + "000001";
// - G ends in digits that are not all nines: those digits plus one, zero-padded to the same
//   width ("ZT000041" → "ZT000042", a restored "ZT2023-07" → "ZT2023-08");
// - otherwise, when the digits ran out ("ZT999999") or G ends in something else ("ZTabc"),
//   a new six-digit run is appended ("ZT999999000001", "ZTabc000001"): longer, still greater.
// It never fails and never hands out an identifier twice.
class IdentifierRule {
public:
    static QString first(const QString& code);
    static QString successor(const QString& code, const QString& greatest);
    // The first text after every text that begins with the code: the code with its last
    // character raised by one ("ZT" → "ZU"), the exclusive end of the code's range.
    static QString rangeEnd(const QString& code);
};
