#pragma once

#include "base/Status.h"
#include "store/TemplateRows.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <functional>

// The JSON description of a whole template inside a template file. It is made from the
// store's own column lists (RecordColumns), table by table in store order:
//
//   { "格式": "墨笺模板", "版本": 1,
//     "表": { "证书模板主表": [ { "编号": "MB000003", "模板名称": "…", … } ],
//             "主体内容表": [ { "主体编号": …, … }, … ], … },
//     "背景图片": "pictures/背景.jpg" }
//
// Every column is written under its own name with a value of its kind: text, whole number,
// number, true/false, or for a picture column the name of the file in the package that holds
// its bytes. 模板编号 and the counter ID are left out: an item belongs to the template it is
// described with, and both are given anew when it is added. A column a file lacks (one written
// before the column existed) takes the column's default; a table or column the program does
// not know is refused, since dropping it would change what the template draws.
class TemplateDescription {
public:
    static constexpr int Version = 1;

    // What a package holds besides the rows: the pictures by file name, and the reference
    // background's picture (empty when it could not be read on export).
    struct Package {
        TemplateContents contents;
        QByteArray background;
        QString backgroundFile; // its file name inside the package
        QMap<QString, QByteArray> pictures; // file name inside the package → bytes
    };

    // The description of `contents`; its pictures (and `background` when given) are put into
    // package.pictures under the names the description uses.
    static QByteArray write(Package& package);

    // Reads and checks a description: the format and version, every table and column known,
    // every value of its kind and within its range, the number of rows bounded. `picture` gives
    // (and checks) the bytes of a picture file of the package by name. Fails with the message
    // for the user; on success nothing of the file is left unchecked.
    static Result<Package> read(
        const QByteArray& json, const std::function<Result<QByteArray>(const QString& name)>& picture);

    // The kind of file a package's picture is, from its first bytes: "png", "jpg", "bmp", "gif"
    // or "bin" for anything else.
    static QString pictureSuffix(const QByteArray& bytes);

    // The limits a description is held to.
    static constexpr int MaxRows = 10000; // rows of one table
    static constexpr int MaxTextLength = 100000; // characters of one text value
    static constexpr double MaxMagnitude = 1e6; // any number column, whatever its unit
};
