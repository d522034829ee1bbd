#pragma once

#include "store/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <variant>

// The columns of the five tables, each named once beside the record member that holds it.
// RecordCodec binds and reads a record by walking its list, and StoreSchema declares the
// tables from the same lists, so a column cannot be written, read and created under
// different names or as different kinds of value.
namespace RecordColumns {

// The kind of value a column holds, which follows from its member's type: QString text, int
// whole number, double real number, bool flag, quint32 colour number, QByteArray picture
// bytes, qint64 the counter `ID` that the database assigns (read, never written).
enum class Kind { Text, Whole, Real, Flag, Colour, Picture, Counter };

// What a text column is to its table besides its text.
enum class Role {
    Value,
    Identifier, // the row's identifier, unique in its table
    Owner, // 模板编号: the template an item belongs to
};

template <class R> struct Column {
    // The alternatives in the order of Kind.
    using Member
        = std::variant<QString R::*, int R::*, double R::*, bool R::*, quint32 R::*, QByteArray R::*, qint64 R::*>;

    QStringView name;
    Member member;
    Role role = Role::Value;

    Kind kind() const { return static_cast<Kind>(member.index()); }
};

// The columns of a record's table in declaration order; defined for the five records.
template <class R> const QList<Column<R>>& of();
template <> const QList<Column<TemplateRecord>>& of<TemplateRecord>();
template <> const QList<Column<MainTextItem>>& of<MainTextItem>();
template <> const QList<Column<PositionedTextItem>>& of<PositionedTextItem>();
template <> const QList<Column<PictureItem>>& of<PictureItem>();
template <> const QList<Column<QrItem>>& of<QrItem>();
template <> const QList<Column<BarcodeItem>>& of<BarcodeItem>();

} // namespace RecordColumns
