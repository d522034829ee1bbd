#pragma once

#include "base/Status.h"

#include <QString>

class TemplateStore;

// The example of a new installation: "荣誉证书（示例）" on the built-in honour-certificate
// background, with main text linked to the sample list's columns, a positioned date, a red
// seal and a QR code of the certificate number. It shows a newcomer every kind of item.
namespace SampleTemplate {
inline QString name()
{
    return QStringLiteral("荣誉证书（示例）");
}
// background: the full path of the reference picture as the store keeps it; seal: a picture
// file stored as the seal instead of the drawn one (empty: the drawn one).
Status add(TemplateStore& store, const QString& background, const QString& seal = {});
}
