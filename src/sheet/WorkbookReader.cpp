#include "sheet/WorkbookReader.h"

#include "sheet/CsvReader.h"
#include "sheet/SheetMessages.h"
#include "sheet/XlsReader.h"
#include "sheet/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {
const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kOleMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

Result<std::unique_ptr<WorkbookReader>> WorkbookReader::forFile(const QString& file)
{
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return Result<std::unique_ptr<WorkbookReader>>::failure(SheetMessages::notFound(file));
    const QByteArray head = f.read(8);
    if (head.startsWith(kZipMagic))
        return std::unique_ptr<WorkbookReader>(new XlsxReader);
    if (head == kOleMagic)
        return std::unique_ptr<WorkbookReader>(new XlsReader);
    // Text sheets have no signature of their own: their name says what they are.
    if (char delimiter = ','; CsvReader::isTextSheet(file, &delimiter))
        return std::unique_ptr<WorkbookReader>(new CsvReader(delimiter));
    return Result<std::unique_ptr<WorkbookReader>>::failure(SheetMessages::notAWorkbook());
}

bool WorkbookReader::isEncryptedPackage(const QString& file)
{
    // The container's directory names its streams in UTF-16; an encrypted package always
    // holds one called "EncryptedPackage". Scanning in pieces keeps memory small.
    static const QByteArray name
        = QByteArray::fromRawData(reinterpret_cast<const char*>(u"EncryptedPackage"), 16 * int(sizeof(char16_t)));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray carry;
    while (!f.atEnd()) {
        const QByteArray chunk = carry + f.read(1 << 20);
        if (chunk.contains(name))
            return true;
        carry = chunk.right(name.size());
    }
    return false;
}
