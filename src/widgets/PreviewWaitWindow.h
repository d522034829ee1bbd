#pragma once

#include <QWidget>

// The borderless green window "正在生成预览，请稍等。。。。。" shown above every other window
// while a preview is generated. Shown on construction and painted at once; closed when it
// goes out of scope:
//
//     { PreviewWaitWindow waiting; render(...); }
class PreviewWaitWindow : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWaitWindow(QWidget* parent = nullptr);
    ~PreviewWaitWindow() override;
};
