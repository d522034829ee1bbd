#pragma once

#include <QList>
#include <QString>

// Formats a placeholder asks for after a colon: "{颁发日期:yyyy年M月d日}", "{颁发日期:大写}"
// ("二〇二五年三月七日"), "{成绩:0.0}", "{名次:中文}" ("三"), and the batch's own numbering
// "{序号}" / "{序号:RY-2025-000}". Values are the texts the sheet shows; a value that is not a
// date or a number under a date or number format is left as it is.
namespace PlaceholderFormat {

// The placeholder of a certificate's number in its batch.
inline QString serialName()
{
    return QStringLiteral("序号");
}

QString apply(const QString& value, const QString& format);
// The 1-based number of a certificate in its batch, written into the format's last run of
// "0" (zero-padded to its length): "RY-2025-000" and 7 give "RY-2025-007".
QString serial(int number, const QString& format);

// Splits "列名:格式" (half- or full-width colon) at its first colon; false without one.
bool split(const QString& key, QString* name, QString* format);

struct Offer {
    QString format;
    QString caption;
};
// What the placeholder menu offers after a column, and for the numbering.
QList<Offer> columnOffers();
QList<Offer> serialOffers();
// The formats in one sentence, for the hints where contents are typed.
QString hint();

} // namespace PlaceholderFormat
