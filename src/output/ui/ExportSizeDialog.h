#pragma once

#include <QDialog>
#include <QSize>

class QCheckBox;
class QLineEdit;

// The two export windows: "设置图像像素" asks for the picture size of a single export,
// "设置导出路径" also for the folder of a batch. Built anew for every export.
class ExportSizeDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Size, FolderAndSize };
    explicit ExportSizeDialog(Mode mode, QWidget* parent = nullptr);

    QSize pictureSize() const;
    // The page's width : height. The height box follows from the initial width "1150" at this
    // ratio, and the lock keeps it, so that an export with the defaults is never distorted.
    void setPageRatio(double widthOverHeight);
    QString folder() const; // empty in the size window or when none was given

    static constexpr int MaxSide = 16000; // keeps one picture within a few hundred megabytes

    void accept() override;

private:
    void widthChanged();
    void heightChanged();
    void lockToggled(bool on);
    void chooseFolder();
    int widthValue() const;
    int heightValue() const;

    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_lock = nullptr;
    double m_ratio = 1150.0 / 768.0; // width : height kept while the lock is ticked
};
