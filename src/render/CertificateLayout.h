#pragma once

#include "render/Certificate.h"
#include "render/PageLayout.h"
#include "render/TextLayoutEngine.h"

// Lays out one certificate: template, visible items and resolved contents become the page
// description that every device draws. QR symbols are generated here through the encoder and
// its scratch picture, one after another.
class CertificateLayout {
public:
    static PageLayout build(const Certificate& certificate, const ContentResolver& resolve = {});

    static TextRun run(const MainTextItem& item, const QString& content);
    static TextRun run(const PositionedTextItem& item, const QString& content);
};
