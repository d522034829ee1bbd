#pragma once

#include "store/Records.h"

class SqlStatement;

// Moves the five records in and out of statements, column by column name. The insert and
// update texts of the catalogue name their columns as ":column"; a column left unbound
// makes the statement fail instead of silently writing nothing.
class RecordCodec {
public:
    static void bind(SqlStatement& st, const TemplateRecord& r);
    static void bind(SqlStatement& st, const MainTextItem& r);
    static void bind(SqlStatement& st, const PositionedTextItem& r);
    static void bind(SqlStatement& st, const PictureItem& r);
    static void bind(SqlStatement& st, const QrItem& r);

    static void read(SqlStatement& st, TemplateRecord& r);
    static void read(SqlStatement& st, MainTextItem& r);
    static void read(SqlStatement& st, PositionedTextItem& r);
    static void read(SqlStatement& st, PictureItem& r);
    static void read(SqlStatement& st, QrItem& r);
};
