#pragma once

#include "base/Status.h"
#include "store/Records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <type_traits>

class TemplateStore;

// What a rendering draws: a template row and its visible items, each kind in its list's
// order (main text items in ascending 主体编号).
struct Certificate {
    TemplateRecord page;
    QList<MainTextItem> mainTexts;
    QList<PositionedTextItem> positionedTexts;
    QList<PictureItem> pictures;
    QList<QrItem> qrCodes;
    QList<BarcodeItem> barcodes;

    // Reads the template and each of its items by identifier; items whose 是否显示 is not
    // ticked are left out.
    static Result<Certificate> load(TemplateStore& store, const QString& templateId);
};

// Turns a stored content into the text drawn: DataSheet::resolveCurrent, or resolve() against
// one row of a batch. An empty resolver draws the stored contents, and a picture item linked to
// a column its stored picture. A resolver made from a lambda converts implicitly:
//     ContentResolver resolve = [row](const QString& content) { ... };
class ContentResolver {
public:
    using Text = std::function<QString(const QString&)>;

    ContentResolver() = default;
    template <class F>
        requires(std::is_invocable_r_v<QString, F&, const QString&>
            && !std::is_same_v<std::remove_cvref_t<F>, ContentResolver>)
    ContentResolver(F text, QString folder = QString())
        : m_text(std::move(text))
        , m_folder(std::move(folder))
    {
    }

    QString operator()(const QString& content) const { return m_text ? m_text(content) : content; }
    explicit operator bool() const { return bool(m_text); }
    // The folder where a row's picture file named without a folder, or relative to one, is
    // found: the workbook's own. Empty when there is none, and then only absolute names work.
    const QString& folder() const { return m_folder; }
    // The sheet's column names, when the contents are read against one: a placeholder that
    // none of them answers would be drawn as typed, so the layout names it instead.
    void setColumns(QStringList columns) { m_columns = std::move(columns); }
    const std::optional<QStringList>& columns() const { return m_columns; }

private:
    Text m_text;
    QString m_folder;
    std::optional<QStringList> m_columns;
};
