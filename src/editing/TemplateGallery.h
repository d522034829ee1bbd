#pragma once

#include <QDialog>
#include <optional>

class QListWidget;

// "新建模板": an empty template, or one of the template files shipped to start from
// (TemplateFile::gallery), each shown with its small picture. The list is 列表框_模板样式; the
// entry "空白模板" comes first and is chosen when the window opens.
class TemplateGallery : public QDialog {
    Q_OBJECT
public:
    explicit TemplateGallery(QWidget* parent);

    // The file chosen, or an empty text for the empty template.
    QString chosenFile() const;

    // Asks when there is a gallery: nothing when the user cancelled, an empty text for an
    // empty template (also when no template file is shipped), else the file to import.
    static std::optional<QString> choose(QWidget* parent);

private:
    QListWidget* m_list;
};
