#pragma once

#include <QString>

// A workbook of the shared fixtures folder.
inline QString fixture(const QString& name)
{
    return QStringLiteral(MOJIAN_FIXTURES "/") + name;
}
