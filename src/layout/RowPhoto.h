#pragma once

#include "layout/Certificate.h"
#include "layout/Omission.h"
#include "layout/Picture.h"
#include "store/Records.h"

#include <QString>
#include <optional>

// A picture item linked to a sheet column: its 路径 is one placeholder ("{照片}", as the link
// button writes it) and each row's value names that row's picture file, absolute or relative to
// the workbook's folder. The item's stored picture stands in for the photos wherever no row is
// linked (the design board without a sheet, "无数据源").
//
// The value is only ever a file name: it is read as a path, never run or expanded, and only a
// regular file is opened (Picture::whenDrawn), so a row cannot make a certificate read a device
// or wait on a pipe. Each row's picture belongs to its own certificate and is decoded when that
// certificate is drawn: nothing of it outlives the row.
namespace RowPhoto {

// True when the item's 路径 is a single placeholder and nothing else.
bool isLinked(const PictureItem& item);

// The file a row's value names: the value trimmed, "\" read as "/" (workbooks made on Windows
// write them so), and a relative name found in the folder, never elsewhere: without a folder it
// names nothing. Empty when it names nothing.
QString locate(const QString& named, const QString& folder);

struct Found {
    QString named; // the row's value as typed, for the messages
    Picture picture; // null when the row's photo cannot be drawn
    OmitReason reason; // and then why
};

// What a linked item draws for these contents; nothing when the item is not linked or the
// contents link no row, and then its stored picture is drawn.
std::optional<Found> find(const PictureItem& item, const ContentResolver& resolve);

} // namespace RowPhoto
