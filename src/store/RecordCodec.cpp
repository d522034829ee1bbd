/*
 * Copies a record's fields into or out of a statement by walking RecordColumns::of<R>(). Each
 * column pairs a name with a pointer to one member, and std::visit picks the handling by that
 * member's type. Both templates are instantiated here for the six record types, so the column
 * tables are the single place that lists which fields are stored.
 */
#include "store/RecordCodec.h"

#include "store/RecordColumns.h"
#include "store/SqlStatement.h"

namespace {

// Overloaded merges several lambdas into one callable so std::visit can choose by member-pointer
// type; the deduction guide lets it be built from a brace list.
template <class... F> struct Overloaded : F... {
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

template <class R> void RecordCodec::bind(SqlStatement& st, const R& r)
{
    for (const RecordColumns::Column<R>& column : RecordColumns::of<R>()) {
        const QString name = column.name.toString();
        // The generic lambda takes the remaining member types (text, int, double, bool); the three
        // non-template lambdas are exact matches and win over it for their types.
        std::visit(Overloaded {
                       [](qint64 R::*) {}, // the counter is the database's to assign
                       [&](quint32 R::*colour) { st.bind(name, qint64(r.*colour)); },
                       [&](QByteArray R::*bytes) { st.bindBlob(name, r.*bytes); },
                       [&](auto member) { st.bind(name, r.*member); },
                   },
            column.member);
    }
}

template <class R> void RecordCodec::read(SqlStatement& st, R& r)
{
    for (const RecordColumns::Column<R>& column : RecordColumns::of<R>()) {
        const QString name = column.name.toString();
        // read has no catch-all, so a member type missing here fails to compile rather than being
        // skipped; the counter that bind leaves out is read back here.
        std::visit(Overloaded {
                       [&](QString R::*text) { r.*text = st.text(name); },
                       [&](int R::*whole) { r.*whole = int(st.integer(name)); },
                       [&](double R::*real) { r.*real = st.real(name); },
                       [&](bool R::*flag) { r.*flag = st.flag(name); },
                       // Colours keep their 24 bits; a stored value outside 32 bits cannot come
                       // from this program.
                       [&](quint32 R::*colour) { r.*colour = quint32(st.integer(name) & 0xFFFFFFFF); },
                       [&](QByteArray R::*bytes) { r.*bytes = st.blob(name); },
                       [&](qint64 R::*counter) { r.*counter = st.integer(name); },
                   },
            column.member);
    }
}

// These explicit instantiations keep the template bodies in this file; a record type not listed
// here fails at link time.
template void RecordCodec::bind(SqlStatement&, const TemplateRecord&);
template void RecordCodec::bind(SqlStatement&, const MainTextItem&);
template void RecordCodec::bind(SqlStatement&, const PositionedTextItem&);
template void RecordCodec::bind(SqlStatement&, const PictureItem&);
template void RecordCodec::bind(SqlStatement&, const QrItem&);
template void RecordCodec::bind(SqlStatement&, const BarcodeItem&);
template void RecordCodec::read(SqlStatement&, TemplateRecord&);
template void RecordCodec::read(SqlStatement&, MainTextItem&);
template void RecordCodec::read(SqlStatement&, PositionedTextItem&);
template void RecordCodec::read(SqlStatement&, PictureItem&);
template void RecordCodec::read(SqlStatement&, QrItem&);
template void RecordCodec::read(SqlStatement&, BarcodeItem&);
