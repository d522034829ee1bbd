#pragma once

#include "layout/Certificate.h"
#include "paint/OutputPage.h"

#include <functional>
#include <memory>

// The painter that printing and export use for a certificate: each row is laid out on the
// calling thread with its own contents and drawn from its page description alone, so that
// the drawings of a batch can run side by side on worker threads.
class CertificateRows {
public:
    // The contents of a row: how its stored contents read once linked to the sheet.
    using RowContents = std::function<ContentResolver(int row)>;

    static PaintCertificate painter(
        std::shared_ptr<const Certificate> certificate, RowContents contents, bool background);
};
