#pragma once

#include "layout/Picture.h"

#include <QList>
#include <QString>
#include <QStringView>

// Why an item of a certificate is not drawn, in the words the user reads after the item's
// name. A new reason is one line here.
struct OmitReason {
    QStringView text;
    bool operator==(const OmitReason& other) const { return text == other.text; }
};

namespace OmitReasons {
// A text longer than a certificate ever holds, after its row's data was merged in: laying it
// out would take minutes and gigabytes.
inline constexpr OmitReason TextTooLong { u"文字过长（合入表格数据后超过 10000 个字），无法排版" };
inline constexpr OmitReason QrOverCapacity { u"内容超出所选版本和纠错级别能容纳的长度" };
inline constexpr OmitReason QrEmpty { u"二维码内容为空" };
inline constexpr OmitReason QrNotMade { u"二维码无法生成" };
inline constexpr OmitReason PictureEmpty { u"没有存入图片" };
inline constexpr OmitReason PictureMissing { u"图片文件不存在或无法打开" };
inline constexpr OmitReason PictureNotAFile { u"不是普通文件（可能是管道、设备或文件夹），无法读取" };
inline constexpr OmitReason NotAPicture { u"不是可用的图片（只接受JPG、PNG、BMP、GIF、TIFF、WebP格式）" };
inline constexpr OmitReason PictureDamaged { u"图片数据已损坏，无法解码" };
inline constexpr OmitReason PictureTooLarge { u"图片过大，超出可绘制的上限（JPG图片3亿像素，其他格式8000万像素），请缩小图片" };
// A picture item linked to a sheet column whose row does not name its picture.
inline constexpr OmitReason PhotoNotNamed { u"表格中这一行没有填写照片文件" };
inline constexpr OmitReason PhotoColumnMissing { u"表格中没有对应的列" };
// A content's placeholder that no column of the sheet answers: it would be drawn as typed.
// The omission's detail is the placeholder's name, said inside the reason.
inline constexpr OmitReason ColumnMissing { u"EXCEL表格中没有“%1”列" };
// A text drawn, but not within its box: at its smallest size it is still longer, or it wraps
// onto more lines than it may. The amount follows the reason.
inline constexpr OmitReason WiderThanBox { u"超出宽度" };
inline constexpr OmitReason TallerThanBox { u"超出高度" };
inline constexpr OmitReason MoreLines { u"超出最多行数" };

// The reason for a picture's fault.
OmitReason forPicture(PictureFault fault);
}

// One item of a certificate that cannot be drawn.
struct Omission {
    QString itemId; // empty for the reference background
    QString item; // the item as the user knows it: 二维码“证书编号”
    OmitReason reason;
    // What the row named, when it names a file: 照片/张三.jpg; said in brackets after the
    // reason, or in its place when the reason holds "%1".
    QString detail = QString();
    // A row's own photo (a picture item linked to a column): its certificate is still made,
    // without the photo. Any other omission leaves the certificate out.
    bool rowPhoto = false;
    // A text that overflows its box (detail says by how much: "3.2 mm", "2 行"): the
    // certificate can be made as it is, or skipped, as the user chooses.
    bool overflow = false;

    bool isBackground() const { return itemId.isEmpty(); }
    // 二维码“证书编号”：二维码内容为空, or 印章图片“照片”：图片文件不存在或无法打开（照片/张三.jpg）,
    // or 定位文本“姓名”超出宽度 3.2 mm
    QString text() const;
    bool operator==(const Omission& other) const = default;

    // The item's label for the messages: kind and name, or kind and identifier when unnamed.
    static QString label(const QString& kind, const QString& name, const QString& id);
    // All of them in one line, as the board says it.
    static QString line(const QList<Omission>& omissions);
};
