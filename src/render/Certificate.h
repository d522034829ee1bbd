#pragma once

#include "base/Status.h"
#include "store/Records.h"

#include <QList>
#include <QString>
#include <functional>

class TemplateStore;

// What a rendering draws: a template row and its visible items, each kind in its list's
// order (main text items in ascending 主体编号).
struct Certificate {
    TemplateRecord page;
    QList<MainTextItem> mainTexts;
    QList<PositionedTextItem> positionedTexts;
    QList<PictureItem> pictures;
    QList<QrItem> qrCodes;

    // Reads the template and each of its items by identifier; items whose 是否显示 is not
    // ticked are left out.
    static Result<Certificate> load(TemplateStore& store, const QString& templateId);
};

// Turns a stored content into the text drawn: DataSheet::resolveCurrent, or resolve() against
// one row of a batch. An empty resolver draws the stored contents.
using ContentResolver = std::function<QString(const QString&)>;
