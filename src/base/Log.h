#pragma once

#include "base/Status.h"

#include <QObject>
#include <QString>

// The diagnostic log: lines of a fixed label ending in "：", a decimal value and CRLF.
// Kept in memory for the run; the rendering writes it to log.txt whole.
class Log : public QObject {
    Q_OBJECT
public:
    static Log& instance();

    // Whole numbers are written without decimals, others with at most two.
    void append(const QString& label, double value);
    void clear();
    QString text() const { return m_text; }
    // Writes the whole text to the program folder's log.txt, replacing it atomically.
    Status writeFile() const;

    static QString formatValue(double value);

Q_SIGNALS:
    void lineAppended(const QString& line);
    void cleared();

private:
    Log() = default;
    QString m_text;
};
