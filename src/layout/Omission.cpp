/*
 * Builds the wording of omissions that the user reads: a picture fault picks its reason, and
 * text() joins label, reason and detail in one of three shapes.
 */
#include "layout/Omission.h"

OmitReason OmitReasons::forPicture(PictureFault fault)
{
    switch (fault) {
    case PictureFault::Empty:
        return PictureEmpty;
    case PictureFault::Missing:
        return PictureMissing;
    case PictureFault::NotAFile:
        return PictureNotAFile;
    case PictureFault::NotAPicture:
        return NotAPicture;
    case PictureFault::TooLarge:
        return PictureTooLarge;
    case PictureFault::Damaged:
    case PictureFault::None:
        break;
    }
    return PictureDamaged;
}

QString Omission::text() const
{
    const QString reasonText = reason.text.toString();
    // An overflow leaves out the colon and puts its amount after a space.
    if (overflow)
        return item + reasonText + QLatin1Char(' ') + detail;
    if (reasonText.contains(QLatin1String("%1")))
        return item + QStringLiteral("：") + reasonText.arg(detail);
    const QString said = item + QStringLiteral("：") + reasonText;
    // The detail goes in full-width brackets only when there is one.
    return detail.isEmpty() ? said : said + QStringLiteral("（") + detail + QStringLiteral("）");
}

QString Omission::label(const QString& kind, const QString& name, const QString& id)
{
    // A name of only spaces counts as none, so the identifier is shown.
    return kind + QStringLiteral("“") + (name.trimmed().isEmpty() ? id : name) + QStringLiteral("”");
}

QString Omission::line(const QList<Omission>& omissions)
{
    QStringList parts;
    for (const Omission& o : omissions)
        parts << o.text();
    // An empty list gives an empty line.
    return parts.join(QStringLiteral("；"));
}
