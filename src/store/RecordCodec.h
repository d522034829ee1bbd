#pragma once

#include "store/Records.h"

class SqlStatement;

// Moves the five records in and out of statements, column by column name, as RecordColumns
// lists them. The insert and update texts of the catalogue name their columns as ":column"; a
// column left unbound makes the statement fail instead of silently writing nothing.
class RecordCodec {
public:
    // R is TemplateRecord, MainTextItem, PositionedTextItem, PictureItem or QrItem.
    template <class R> static void bind(SqlStatement& st, const R& r);
    template <class R> static void read(SqlStatement& st, R& r);
};
