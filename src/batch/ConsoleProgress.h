#pragma once

#include "output/BatchRun.h"

#include <QString>

// A batch's progress on stderr: one line rewritten in place on a terminal; otherwise (a pipe,
// a log file of a scheduled task) one plain line per whole percent reached, so that a run of
// 100 000 rows writes at most a hundred lines. Quiet writes nothing.
class ConsoleProgress : public BatchProgress {
public:
    // what names the work, e.g. "导出".
    explicit ConsoleProgress(QString what, bool quiet = false);

    bool proceed(int index, int total, const BatchRow& row) override;
    void finished() override;

private:
    QString m_what;
    bool m_quiet = false;
    bool m_terminal = false;
    bool m_open = false; // a line in place is waiting for its end
    int m_percent = -1; // the last percent written as a line
};
