#pragma once

#include "editing/ItemForm.h"
#include "store/Records.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>
#include <functional>

class PhotoLinkButton;
class QCheckBox;
class QLabel;
class QLineEdit;

// The fields of a seal or picture item with its file chooser and preview. The add dialog
// "添加印章图片" stacks the preview `图片框1` under the fields; the editor panel puts the smaller
// `图片框_印章图片预览` beside them.
class PictureForm : public ItemForm {
    Q_OBJECT
public:
    enum class Placement { Panel, AddDialog };

    explicit PictureForm(QWidget* parent = nullptr, Placement placement = Placement::Panel);

    void startNew(const QString& id, const QString& templateId);
    void setItem(const PictureItem& item);
    PictureItem item() const;
    QString firstProblem() const override;

    // Takes the file as the item's picture, as choosing it in the file dialog does.
    void takeFile(const QString& file);
    // Links the item to a sheet column ("按EXCEL列链接照片"): 路径 becomes the placeholder, and the
    // picture taken so far (or a stand-in outline) is what shows where no row is linked.
    void linkTo(const QString& placeholder);
    // Where "按EXCEL列链接照片" finds the imported sheet's column names.
    void setColumns(std::function<QStringList()> columns);
    PhotoLinkButton* linkButton() const { return m_link; }
    // The decoded picture the preview shows; null when there is none.
    const QImage& picture() const { return m_picture; }

    // The side a new picture gets on the paper along its longer edge, in millimetres.
    static constexpr double DefaultLongSide = 40.0;
    // Files larger than this are not read: no seal or photo for a certificate comes near it.
    static constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

private:
    void choose();
    void showPicture(const QByteArray& bytes);
    void fillEmptySizes();

    PictureItem m_item;
    QByteArray m_bytes; // the picture that will be stored: the item's, or the last file chosen
    bool m_tooLarge = false; // the last picture taken was over the size limit
    QImage m_picture;
    QLineEdit* m_id;
    QLineEdit* m_name;
    QLineEdit* m_path;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLineEdit* m_x;
    QLineEdit* m_y;
    QCheckBox* m_visible;
    PhotoLinkButton* m_link;
    QLabel* m_preview;
};
