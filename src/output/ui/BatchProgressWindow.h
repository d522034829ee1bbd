#pragma once

#include "output/BatchRun.h"

#include <QString>

class QProgressDialog;
class QWidget;

// The progress window of a batch: "row k of N" and a cancel button that takes effect after the
// certificate being made. Events are processed between certificates so the window stays live.
class BatchProgressWindow : public BatchProgress {
public:
    // verb: "打印" or "导出".
    BatchProgressWindow(QWidget* parent, const QString& verb);
    ~BatchProgressWindow() override;

    bool proceed(int index, int total, const BatchRow& row) override;
    void finished() override;

    static QString labelText(const QString& verb, int index, int total, int sheetRow);

private:
    QProgressDialog* m_dialog;
    QString m_verb;
};
