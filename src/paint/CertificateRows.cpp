/*
 * Builds the batch painter for a certificate. Its prepare step lays one row out into a shared page
 * description. The drawing it returns only paints that description, with or without the
 * background, so drawings can run on worker threads.
 */
#include "paint/CertificateRows.h"

#include "layout/CertificateLayout.h"
#include "paint/CertificatePainter.h"

PaintCertificate CertificateRows::painter(
    std::shared_ptr<const Certificate> certificate, RowContents contents, bool background)
{
    return PaintCertificate::inParallel([certificate = std::move(certificate), contents = std::move(contents),
                                            background](int row) -> Result<DrawCertificate> {
        // Without a contents function, every row gets a default-constructed resolver.
        const ContentResolver resolve = contents ? contents(row) : ContentResolver();
        auto layout = std::make_shared<const PageLayout>(
            CertificateLayout::build(*certificate, resolve, CertificateLayout::QrPictures::GridOnly));
        return DrawCertificate([layout, background](QPainter& painter) {
            CertificatePainter::Options options;
            options.drawBackground = background;
            CertificatePainter::paint(painter, *layout, options);
            return Status::success();
        });
    });
}
