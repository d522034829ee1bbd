#pragma once

#include "editing/ItemForm.h"
#include "store/Records.h"

#include <QImage>

class FontCombo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The fields of a barcode item with its symbol preview, in the add dialog "添加条形码" and in
// the editor panel alike.
class BarcodeForm : public ItemForm {
    Q_OBJECT
public:
    explicit BarcodeForm(QWidget* parent = nullptr);

    void startNew(const QString& id, const QString& templateId);
    void setItem(const BarcodeItem& item);
    BarcodeItem item() const;
    // Content, then name, then the box's size, then whether the content can be encoded in the
    // chosen symbology (a content naming sheet columns is checked row by row at output time).
    QString firstProblem() const override;

    // 按钮_生成条形码预览.
    void preview();
    // The preview of an item: the symbol as the certificate draws it, fitted into `room`
    // pixels; null with the reason when it cannot be encoded.
    static QImage picture(const BarcodeItem& item, const QSize& room, QString* failure = nullptr);

private:
    void followSymbology();
    void showPicture(const QImage& picture);

    BarcodeItem m_item;
    QLineEdit* m_id;
    QLineEdit* m_name;
    QPlainTextEdit* m_content;
    QComboBox* m_symbology;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLineEdit* m_symbolSize;
    QComboBox* m_rotation;
    QCheckBox* m_quietZone;
    QCheckBox* m_showText;
    FontCombo* m_font;
    QLineEdit* m_textSize;
    QCheckBox* m_transparent;
    QCheckBox* m_visible;
    QLabel* m_preview;
};
