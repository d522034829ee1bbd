/*
 * Reads a template record's print size and orientation into an OutputPage.
 */
#include "paint/OutputPage.h"

#include "store/Records.h"

OutputPage OutputPage::fromTemplate(const TemplateRecord& record)
{
    OutputPage page;
    page.widthMm = record.printWidth;
    page.heightMm = record.printHeight;
    page.landscape = record.orientation == QStringLiteral("横向");
    return page;
}
