/*
 * Checks RowChunkParser against a plain ExpatParser: a Recorder turns each start, end and text
 * callback into a string, parse() feeds a document in pieces of a chosen size, and each case must
 * give the same event list and the same pass or fail as expat reading the text in one piece.
 * lastRowEnd is checked alone on short byte strings for the offset just past the last complete row
 * end tag. writeWorkbook then packs one generated sheet part into a minimal archive with libzip,
 * so the full import, its progress callback and cancelling can be exercised on a large sheet.
 */
#include "TestRegistry.h"
#include "sheet/DataSheet.h"
#include "sheet/ExpatParser.h"
#include "sheet/RowChunkParser.h"

#include <QTemporaryDir>
#include <QTest>
#include <zip.h>

namespace {

// Writes down what a parser hands over; adjacent texts are joined, since where one text
// ends depends on where the input was cut.
class Recorder : public XmlHandler {
public:
    // One entry per start tag ("<row r=1"), per end tag ("/row"), and per run of adjacent text
    // ("#..."), in the order the handler heard them.
    QStringList events;
    void start(std::string_view name, const char** attributes) override
    {
        // The name view carries its own size, so it is decoded by length and not up to a
        // terminator.
        QString e = QStringLiteral("<") + QString::fromUtf8(name.data(), qsizetype(name.size()));
        // The attributes come as a null-terminated array of name and value pairs, so the walk
        // steps by two and stops at the first null name.
        for (const char** a = attributes; *a; a += 2)
            e += QStringLiteral(" %1=%2").arg(QString::fromUtf8(a[0]), QString::fromUtf8(a[1]));
        events << e;
    }
    void end(std::string_view name) override
    {
        // End tags are kept without a bracket, so "/row" can never be mistaken for a start entry.
        events << QStringLiteral("/") + QString::fromUtf8(name.data(), qsizetype(name.size()));
    }
    void text(const char* s, int len) override
    {
        const QString t = QStringLiteral("#") + QString::fromUtf8(s, len);
        // When the previous entry is text too, the new text joins it without its '#', so "#张"
        // followed by "#三" is stored as "#张三", just as one uncut callback would be.
        if (!events.isEmpty() && events.last().startsWith(QLatin1Char('#')))
            events.last() += t.mid(1);
        else
            events << t;
    }
};

// True when the whole text parsed, fed in pieces of this size.
bool parse(XmlFeed& feed, const QByteArray& xml, int piece)
{
    // The offset moves by piece each round; once it reaches or passes the end, size is zero or
    // negative and the final call closes the parse. For 10 bytes in pieces of 7: bytes 0 to 7,
    // then 7 to 10, then the final call.
    for (qsizetype at = 0;; at += piece) {
        const qsizetype size = std::min<qsizetype>(piece, xml.size() - at);
        if (size <= 0)
            return bool(feed.feed(nullptr, 0, true));
        // A refused piece ends the parse at once with false; the final call is then never made.
        if (!feed.feed(xml.constData() + at, size, false))
            return false;
    }
}

// The rows sit inside sheetData, with a dimension element before and pageMargins after, so the
// parser meets elements on both sides of the rows.
QByteArray sheet(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><dimension ref=\"A1\"/>"
           "<sheetData>"
        + rows + "</sheetData><pageMargins left=\"0.7\"/></worksheet>";
}

bool addPart(zip_t* z, const char* name, const QByteArray& text)
{
    // The bytes are copied into malloc'd memory because zip_source_buffer, given 1 as its last
    // argument, frees the buffer itself when it is done with it.
    void* copy = std::malloc(size_t(text.size()));
    std::memcpy(copy, text.constData(), size_t(text.size()));
    zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(text.size()), 1);
    // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing.
    return s && zip_file_add(z, name, s, ZIP_FL_OVERWRITE) >= 0;
}

// A minimal workbook around one sheet part, without shared strings or styles.
bool writeWorkbook(const QString& file, const QByteArray& sheetXml)
{
    int error = 0;
    // ZIP_CREATE with ZIP_TRUNCATE starts an empty archive whether or not the file already exists.
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The parts are added in a chain that stops at the first failure; the workbook's one sheet has
    // r:id rId1, which the relationship maps to worksheets/sheet1.xml.
    const bool ok = z && addPart(z, "[Content_Types].xml", "<Types/>")
        && addPart(z, "xl/workbook.xml",
            "<workbook xmlns:r=\"r\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
        && addPart(z, "xl/_rels/workbook.xml.rels",
            "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/></Relationships>")
        && addPart(z, "xl/worksheets/sheet1.xml", sheetXml);
    // The archive is written only by zip_close; after any failure zip_discard releases it without
    // writing.
    if (!ok || zip_close(z) != 0) {
        zip_discard(z);
        return false;
    }
    return true;
}

} // namespace

class TestRowChunkParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // end is the offset just past the last closing row tag, prefixed or not, or 0 when there is
    // none. "<row></row>" is 11 bytes, so two of them end at 22 and the unfinished "<row" after
    // them is ignored; "arrow" does not count, and neither does an empty prefix or a blank before
    // the bracket.
    void lastRowEnd_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("end");
        QTest::newRow("one row") << QByteArray("<row r=\"1\"></row>") << 17;
        QTest::newRow("last of two") << QByteArray("<row></row><row></row><row") << 22;
        QTest::newRow("prefixed") << QByteArray("<x:row></x:row>") << 15;
        QTest::newRow("a name ending in row") << QByteArray("<row></row><arrow></arrow>") << 11;
        QTest::newRow("colon without prefix") << QByteArray("<:row></:row>") << 0;
        QTest::newRow("blank before the bracket") << QByteArray("<row></row >") << 0;
        QTest::newRow("none") << QByteArray("<row r=\"1\"><c>") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }
    void lastRowEnd()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, end);
        // The view is built with an explicit size, so an empty array gives a view of length zero.
        QCOMPARE(RowChunkParser::lastRowEnd(std::string_view(text.constData(), size_t(text.size()))), end);
    }

    // Whatever the form of the part and wherever the pieces are cut, the handler hears exactly
    // what expat alone tells it, and both refuse the same faults.
    void sameAsExpat_data()
    {
        // wellFormed is what both parsers must answer for the whole text.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("wellFormed");
        // Two rows: a shared string index, a number, and inline Chinese text, so multi-byte
        // characters fall across piece boundaries.
        const QByteArray cells = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\"><v>2.5</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>张三</t></is></c></row>";
        QTest::newRow("plain") << sheet(cells) << true;
        QTest::newRow("prefixed") << QByteArray(
            "<x:worksheet xmlns:x=\"m\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\">"
            "<x:v>1</x:v></x:c></x:row><x:row r=\"2\"/></x:sheetData></x:worksheet>")
                                  << true;
        // Comments, CDATA sections and processing instructions here hold "</row>" as text; the
        // events must still match expat's.
        QTest::newRow("comment holding a row end")
            << sheet(cells + "<!-- </row><row r=\"9\"> --><row r=\"3\"><c><v>3</v></c></row>") << true;
        QTest::newRow("cdata holding a row end")
            << sheet("<row r=\"1\"><c t=\"str\"><v><![CDATA[a</row>b<]]></v></c></row><row r=\"2\"></row>") << true;
        QTest::newRow("processing instruction")
            << sheet("<row r=\"1\"><?mark </row> ?><c><v>1</v></c></row><row r=\"2\"></row>") << true;
        QTest::newRow("pretty printed, CRLF, entities") << sheet(
            "\r\n  <row r=\"1\">\r\n    <c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a&amp;b&#x4E2D;\r\n"
            "</t></is></c>\r\n  </row>\r\n  <row r=\"2\" spans=\"1:2\"/>\r\n")
                                                        << true;
        QTest::newRow("attribute blanks") << sheet("<row r=\"1\"><c r=\"A1\" t=\"s\tx\"><v>1</v></c></row>") << true;
        QTest::newRow("no rows") << sheet("") << true;
        QTest::newRow("empty sheet data") << QByteArray("<worksheet><sheetData/></worksheet>") << true;
        // Rows nested inside another element as well as directly under sheetData.
        QTest::newRow("rows at two depths")
            << sheet("<row r=\"1\"></row><g><row r=\"2\"><c><v>1</v></c></row></g><row r=\"3\"></row>") << true;
        // The first 120 bytes end inside the first row, so the final call must fail.
        QTest::newRow("cut off in a row") << sheet(cells).left(120) << false;
        QTest::newRow("mismatched tags") << sheet("<row r=\"1\"><c><v>1</c></v></row><row></row>") << false;
        QTest::newRow("broken after the rows")
            << QByteArray("<worksheet><sheetData><row r=\"1\"></row></sheetData><a></worksheet>") << false;
        // An XML declaration or a doctype is refused once the rows have begun, and a doctype with
        // an internal entity is refused even at the opening.
        QTest::newRow("declaration among the rows") << sheet(cells + "<?xml version=\"1.0\"?>" + cells) << false;
        QTest::newRow("doctype among the rows") << sheet(cells + "<!DOCTYPE x>" + cells) << false;
        QTest::newRow("doctype in the opening")
            << QByteArray("<!DOCTYPE w [<!ENTITY a \"b\">]><w><sheetData><row></row></sheetData></w>") << false;
    }
    void sameAsExpat()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, wellFormed);
        Recorder expected;
        ExpatParser expat(expected);
        // A piece one byte larger than the text makes expat read it in a single call before the
        // final one: this is the reference.
        QCOMPARE(parse(expat, xml, int(xml.size()) + 1), wellFormed);
        // Pieces of 1, 7, 64 bytes and the whole text; events are compared only for well-formed
        // input, since a refusal may come after a different amount has been heard.
        for (int piece : { 1, 7, 64, int(xml.size()) + 1 }) {
            Recorder heard;
            RowChunkParser rows(heard);
            QCOMPARE(parse(rows, xml, piece), wellFormed);
            if (wellFormed)
                QCOMPARE(heard.events, expected.events);
        }
    }

    // A sheet of many pieces (and more than the inflater keeps at once) comes through whole.
    void largeSheetComesThroughWhole()
    {
        QByteArray rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c>"
                          "<c r=\"B1\" t=\"inlineStr\"><is><t>备注</t></is></c></row>";
        const QByteArray filler(300, 'x');
        // r * 0.5 written with 15 significant digits gives "1" for row 2 and "2001.5" for row
        // 4003.
        for (int r = 2; r <= 8001; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>"
                + QByteArray::number(r * 0.5, 'g', 15) + "</v></c><c r=\"B" + QByteArray::number(r)
                + "\" t=\"inlineStr\"><is><t>" + filler + QByteArray::number(r) + "</t></is></c></row>";
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("大 表.xlsx"));
        QVERIFY(writeWorkbook(file, sheet(rows)));
        QList<int> heard;
        const Result<DataSheet> read = DataSheet::import(file, 1, [&](int percent) {
            heard << percent;
            return true;
        });
        QVERIFY2(read.ok(), qPrintable(read.error()));
        // Row 1 supplies the column names, so 8000 rows remain and index 0 is sheet row 2.
        QCOMPARE(read->rowCount(), 8000);
        QCOMPARE(read->columnNames(), QStringList({ QStringLiteral("编号"), QStringLiteral("备注") }));
        QCOMPARE(read->sheetRowNumber(0), 2);
        QCOMPARE(read->rowValues(0), QStringList({ QStringLiteral("1"), QString(300, u'x') + QStringLiteral("2") }));
        // Index 4000 is sheet row 4002, whose value is 4002 × 0.5 = 2001; index 4001 is row 4003,
        // giving 2001.5.
        QCOMPARE(read->value(4000, 0), QStringLiteral("2001"));
        QCOMPARE(read->value(4001, 0), QStringLiteral("2001.5"));
        QCOMPARE(read->sheetRowNumber(7999), 8001);
        QCOMPARE(read->value(7999, 1), QString(300, u'x') + QStringLiteral("8001"));
        // Progress must be reported several times and end at exactly 100.
        QVERIFY(heard.size() > 4);
        QCOMPARE(heard.last(), 100);

        // The callback returns false once it is told 50 or more, which must cancel the import with
        // an error naming the cancel.
        const Result<DataSheet> cancelled = DataSheet::import(file, 1, [](int percent) { return percent < 50; });
        QVERIFY(!cancelled.ok());
        QVERIFY2(cancelled.error().contains(QStringLiteral("取消")), qPrintable(cancelled.error()));
    }
};

MOJIAN_TEST(TestRowChunkParser)
#include "tst_RowChunkParser.moc"
