/*
 * Sets regular-expression validators on number boxes and converts between box text and stored
 * numbers, turning anything unreadable or not finite into 0.
 */
#include "editing/NumberInput.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <cmath>

namespace {
// Nine digits keep every accepted integer inside an int.
const QRegularExpression kInteger(QStringLiteral("-?[0-9]{0,9}"));
const QRegularExpression kDecimal(QStringLiteral("-?[0-9]{0,9}(\\.[0-9]{0,6})?"));
}

void NumberInput::makeInteger(QLineEdit* box)
{
    box->setValidator(new QRegularExpressionValidator(kInteger, box));
}

void NumberInput::makeDecimal(QLineEdit* box)
{
    box->setValidator(new QRegularExpressionValidator(kDecimal, box));
}

int NumberInput::readInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

double NumberInput::readDouble(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString NumberInput::show(double value)
{
    // For 2.5 the text is 2.500000, chopped to 2.5; 3 loses its zeros and then its point; a tiny
    // negative value rounds to -0.000000 and ends as 0.
    QString text = QString::number(value, 'f', 6);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}
