/*
 * Gathers log lines in one string for the run, signals each added line and each clearing to
 * listeners, and writes the string out through QSaveFile on request.
 */
#include "base/Log.h"

#include "base/AppPaths.h"

#include <QSaveFile>
#include <cmath>

Log& Log::instance()
{
    static Log log;
    return log;
}

QString Log::formatValue(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double rounded = std::round(value);
    // A value within 1e-9 of a whole number, such as 2.9999999999, prints as "3". Any other value
    // gets two decimals with trailing zeros and the point cut, so 1.50 gives "1.5" and 1.004 gives
    // "1".
    if (std::abs(value - rounded) < 1e-9 && std::abs(rounded) < 1e15)
        return QString::number(qint64(rounded));
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void Log::append(const QString& label, double value)
{
    const QString line = label + formatValue(value) + QStringLiteral("\r\n");
    m_text += line;
    Q_EMIT lineAppended(line);
}

void Log::clear()
{
    m_text.clear();
    Q_EMIT cleared();
}

Status Log::writeFile() const
{
    QSaveFile out(AppPaths::logFile());
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(out.errorString());
    out.write(m_text.toUtf8());
    if (!out.commit())
        return Status::failure(out.errorString());
    return Status::success();
}
