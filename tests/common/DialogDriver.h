#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Drives the next modal dialog (of type T) of a test: once it is shown, `steps` run inside its
// event loop; a dialog the steps leave open is then rejected, so a failing test never hangs.
// The wait is bounded (3 s): a dialog that never comes fails the test. The returned script
// owns its polling timer, which dies with it: keep it until the action that opens the dialog
// has returned (DIALOG_SCRIPT does), and no timer outlives its test.
class DialogScript {
public:
    DialogScript(std::function<bool(QDialog*)> steps, const char* file, int line)
        : m_file(file)
        , m_line(line)
    {
        m_timer = std::make_unique<QTimer>();
        m_timer->setInterval(10);
        QObject::connect(m_timer.get(), &QTimer::timeout, [this, steps] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if ((!dialog || !steps) && ++m_attempts < 300)
                return;
            m_timer->stop();
            if (!dialog)
                return;
            m_ran = steps(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        m_timer->start();
    }
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;
    ~DialogScript()
    {
        m_timer.reset();
        if (!m_ran && !QTest::currentTestFailed())
            QTest::qFail("the expected dialog did not open", m_file, m_line);
    }
    bool ran() const { return m_ran; }

private:
    std::unique_ptr<QTimer> m_timer;
    const char* m_file;
    int m_line;
    int m_attempts = 0;
    bool m_ran = false;
};

// The next modal dialog, whatever its type.
inline std::unique_ptr<DialogScript> scriptDialog(
    std::function<void(QDialog*)> steps, const char* file, int line)
{
    return std::make_unique<DialogScript>(
        [steps](QDialog* d) {
            steps(d);
            return true;
        },
        file, line);
}

// The next modal dialog of type T; another dialog is rejected and fails the test.
template <class T>
std::unique_ptr<DialogScript> scriptDialogOf(std::function<void(T*)> steps, const char* file, int line)
{
    return std::make_unique<DialogScript>(
        [steps](QDialog* d) {
            T* typed = qobject_cast<T*>(d);
            if (typed)
                steps(typed);
            return typed != nullptr;
        },
        file, line);
}

#define DIALOG_SCRIPT_JOIN2(a, b) a##b
#define DIALOG_SCRIPT_JOIN(a, b) DIALOG_SCRIPT_JOIN2(a, b)
// onNextDialog(steps): drives the next dialog until the end of the enclosing block.
#define onNextDialog(...)                                                                          \
    const auto DIALOG_SCRIPT_JOIN(dialogScript_, __LINE__) = scriptDialog(__VA_ARGS__, __FILE__, __LINE__)
// whenDialogOpens(T, steps): the same for a dialog of type T.
#define whenDialogOpens(T, ...)                                                                    \
    const auto DIALOG_SCRIPT_JOIN(dialogScript_, __LINE__) = scriptDialogOf<T>(__VA_ARGS__, __FILE__, __LINE__)
