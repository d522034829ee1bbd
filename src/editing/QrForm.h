#pragma once

#include "base/Status.h"
#include "editing/ItemForm.h"
#include "store/Records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
struct QrSymbol;

// The fields of a QR code item with its symbol preview, in the add dialog "添加二维码" and in
// the editor panel alike. The symbol stored with the item is generated when it is saved,
// from the values saved, so that it always matches them.
class QrForm : public ItemForm {
    Q_OBJECT
public:
    explicit QrForm(QWidget* parent = nullptr);

    void startNew(const QString& id, const QString& templateId);
    void setItem(const QrItem& item);
    // Generates the item's symbol (二维码图片) from the values read.
    QrItem item() const;
    // Content, then name, then whether the encoder can make the symbol from these values.
    QString firstProblem() const override;

    // 按钮_生成二维码预览.
    void preview();

private:
    QrItem readControls() const;
    static Result<QrSymbol> generate(const QrItem& item);
    void showSymbol(const QImage& bitmap);

    QrItem m_item;
    QLineEdit* m_id;
    QLineEdit* m_name;
    QPlainTextEdit* m_content;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QLineEdit* m_displaySize;
    QLineEdit* m_pixelSize;
    QComboBox* m_version;
    QComboBox* m_level;
    QCheckBox* m_transparent;
    QCheckBox* m_visible;
    QLabel* m_preview;
};
