#pragma once

#include "output/BatchRun.h"

#include <QString>

// A batch's progress on stderr: one line rewritten in place on a terminal, otherwise a plain
// line per certificate, so that a log file of a scheduled task reads well.
class ConsoleProgress : public BatchProgress {
public:
    // what names the work, e.g. "导出".
    explicit ConsoleProgress(QString what);

    bool proceed(int index, int total, const BatchRow& row) override;
    void finished() override;

private:
    QString m_what;
    bool m_terminal = false;
    bool m_open = false; // a line in place is waiting for its end
};
