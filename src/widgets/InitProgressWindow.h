#pragma once

#include <QWidget>

class QProgressBar;

// The borderless window shown while the database is initialised: 进度条1 (0..15) and the text
// "正在执行初始化，请稍候....". The operation runs on the user-interface thread, so every
// change repaints the window at once.
//
//     InitProgressWindow progress;   // shown, bar at 0
//     progress.advance();            // one step done ... up to 15
//                                    // closed when it goes out of scope (or close())
class InitProgressWindow : public QWidget {
    Q_OBJECT
public:
    explicit InitProgressWindow(QWidget* parent = nullptr);
    ~InitProgressWindow() override;

    static constexpr int Steps = 15;

    int position() const;
    void setPosition(int position);
    void advance() { setPosition(position() + 1); }

private:
    QProgressBar* m_bar;
};
