#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

// Drives the next window of a kind that a test waits for (a modal dialog, a popup menu): once
// `find` sees it, `steps` run inside its event loop; a window the steps leave open is then
// closed by `close`, so a failing test never hangs. The wait is bounded (3 s): a window that
// never comes fails the test. The script owns its polling timer, which dies with it: keep it
// until the action that opens the window has returned (the macros below do), and no timer
// outlives its test.
class WindowScript {
public:
    using Find = std::function<QWidget*()>;
    using Steps = std::function<bool(QWidget*)>; // false: not the window that was expected
    using Close = std::function<void(QWidget*)>;

    WindowScript(Find find, Steps steps, Close close, const char* what, const char* file, int line)
        : m_what(what)
        , m_file(file)
        , m_line(line)
    {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(10);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, find, steps, close] {
            QWidget* window = find();
            if ((!window || !steps) && ++m_attempts < 300)
                return;
            m_timer->stop();
            if (!window)
                return;
            m_ran = steps(window);
            if (window->isVisible())
                close(window);
        });
        m_timer->start();
    }
    WindowScript(const WindowScript&) = delete;
    WindowScript& operator=(const WindowScript&) = delete;
    ~WindowScript()
    {
        m_timer.reset();
        if (!m_ran && !QTest::currentTestFailed())
            QTest::qFail(m_what, m_file, m_line);
    }
    bool ran() const { return m_ran; }

private:
    std::unique_ptr<QTimer> m_timer;
    const char* m_what;
    const char* m_file;
    int m_line;
    int m_attempts = 0;
    bool m_ran = false;
};
using DialogScript = WindowScript;

inline std::unique_ptr<WindowScript> scriptModal(WindowScript::Steps steps, const char* file, int line)
{
    return std::make_unique<WindowScript>([] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); },
        std::move(steps), [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }, "the expected dialog did not open",
        file, line);
}

// The next modal dialog, whatever its type.
inline std::unique_ptr<DialogScript> scriptDialog(
    std::function<void(QDialog*)> steps, const char* file, int line)
{
    return scriptModal(
        [steps](QWidget* d) {
            steps(static_cast<QDialog*>(d));
            return true;
        },
        file, line);
}

// The next modal dialog of type T; another dialog is rejected and fails the test.
template <class T>
std::unique_ptr<DialogScript> scriptDialogOf(std::function<void(T*)> steps, const char* file, int line)
{
    return scriptModal(
        [steps](QWidget* d) {
            T* typed = qobject_cast<T*>(d);
            if (typed)
                steps(typed);
            return typed != nullptr;
        },
        file, line);
}

// The next message box: its button texts are recorded (sorted) into buttons and the one
// captioned press is clicked; without such a button the box is rejected.
inline std::unique_ptr<WindowScript> scriptMessageBox(QStringList* buttons, const QString& press, const char* file, int line)
{
    return scriptDialogOf<QMessageBox>(
        [buttons, press](QMessageBox* box) {
            QAbstractButton* pressed = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                *buttons << b->text();
                if (b->text() == press)
                    pressed = b;
            }
            std::sort(buttons->begin(), buttons->end());
            if (pressed)
                pressed->click();
        },
        file, line);
}

// The next file dialog: steps run on it, then it is accepted or rejected.
inline std::unique_ptr<WindowScript> scriptFileDialog(
    std::function<void(QFileDialog*)> steps, bool accept, const char* file, int line)
{
    return scriptDialogOf<QFileDialog>(
        [steps, accept](QFileDialog* d) {
            steps(d);
            if (accept)
                static_cast<QDialog*>(d)->accept(); // protected in QFileDialog
        },
        file, line);
}

// The next popup menu: steps run on it, then it is closed.
inline std::unique_ptr<WindowScript> scriptMenu(std::function<void(QMenu*)> steps, const char* file, int line)
{
    return std::make_unique<WindowScript>([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
        [steps](QWidget* w) {
            steps(static_cast<QMenu*>(w));
            return true;
        },
        [](QWidget* w) { w->close(); }, "the expected menu did not open", file, line);
}

#define DIALOG_SCRIPT_JOIN2(a, b) a##b
#define DIALOG_SCRIPT_JOIN(a, b) DIALOG_SCRIPT_JOIN2(a, b)
// onNextDialog(steps): drives the next dialog until the end of the enclosing block.
#define onNextDialog(...)                                                                          \
    const auto DIALOG_SCRIPT_JOIN(dialogScript_, __LINE__) = scriptDialog(__VA_ARGS__, __FILE__, __LINE__)
// whenDialogOpens(T, steps): the same for a dialog of type T.
#define whenDialogOpens(T, ...)                                                                    \
    const auto DIALOG_SCRIPT_JOIN(dialogScript_, __LINE__) = scriptDialogOf<T>(__VA_ARGS__, __FILE__, __LINE__)
// onNextMessageBox(&buttons, press), onNextFileDialog(steps, accept), onNextMenu(steps): the
// same for a message box, a file dialog and a popup menu.
#define onNextMessageBox(...)                                                                      \
    const auto DIALOG_SCRIPT_JOIN(dialogScript_, __LINE__) = scriptMessageBox(__VA_ARGS__, __FILE__, __LINE__)
#define onNextFileDialog(...)                                                                      \
    const auto DIALOG_SCRIPT_JOIN(dialogScript_, __LINE__) = scriptFileDialog(__VA_ARGS__, __FILE__, __LINE__)
#define onNextMenu(...)                                                                            \
    const auto DIALOG_SCRIPT_JOIN(dialogScript_, __LINE__) = scriptMenu(__VA_ARGS__, __FILE__, __LINE__)
