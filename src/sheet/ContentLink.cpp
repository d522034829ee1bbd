/*
 * Finds placeholders in content text and replaces them with column values. A placeholder is
 * `{name}` or `{#n}`, in ASCII or full-width braces. A doubled brace stands for one literal brace.
 * A single scanner walks the text for `resolve`, `hasPlaceholders` and `placeholders`. `columnFor`
 * maps a placeholder's key to a column index, and `placeholderFor` writes the placeholder that
 * leads back to a given column.
 */
#include "sheet/ContentLink.h"

#include "sheet/DataSheet.h"

namespace {

constexpr char16_t kOpen = u'{', kClose = u'}', kWideOpen = u'｛', kWideClose = u'｝';

bool isOpen(QChar c)
{
    return c == kOpen || c == kWideOpen;
}
bool isClose(QChar c)
{
    return c == kClose || c == kWideClose;
}

// Calls onText for literal runs and onPlaceholder(inner, typed) for each placeholder.
template <class Text, class Placeholder> void scan(const QString& content, Text onText, Placeholder onPlaceholder)
{
    const qsizetype n = content.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = content.at(i);
        // An escape needs the same character twice: "{{" gives "{", but a mixed pair such as "{｛"
        // is not an escape.
        if ((isOpen(c) || isClose(c)) && i + 1 < n && content.at(i + 1) == c) {
            onText(QStringView(content).mid(i, 1));
            i += 2;
            continue;
        }
        if (isOpen(c)) {
            qsizetype j = i + 1;
            // The scan stops at the first close or at another open. In "{a{b}", "{a" stays literal
            // and "{b}" becomes a placeholder.
            while (j < n && !isClose(content.at(j)) && !isOpen(content.at(j)))
                ++j;
            // `j > i + 1` keeps an empty "{}" as literal text.
            if (j < n && isClose(content.at(j)) && j > i + 1) {
                // The key is the text between the braces, untrimmed. The typed form includes the
                // braces, so `resolve` can put it back unchanged.
                onPlaceholder(content.mid(i + 1, j - i - 1), QStringView(content).mid(i, j - i + 1));
                i = j + 1;
                continue;
            }
        }
        onText(QStringView(content).mid(i, 1));
        ++i;
    }
}

} // namespace

QString ContentLink::resolve(const QString& content, const Lookup& lookup)
{
    // Returns early when there is neither a placeholder nor a doubled brace, because scanning
    // would give back the same text.
    if (!hasPlaceholders(content) && !content.contains(QLatin1String("{{")) && !content.contains(QLatin1String("}}"))
        && !content.contains(QStringLiteral("｛｛")) && !content.contains(QStringLiteral("｝｝")))
        return content;
    QString out;
    out.reserve(content.size());
    scan(
        content, [&](QStringView text) { out += text; },
        [&](const QString& key, QStringView typed) {
            const std::optional<QString> value = lookup(key);
            // A key the lookup cannot answer stays in the output as it was typed.
            out += value ? QStringView(*value) : typed;
        });
    return out;
}

int ContentLink::columnFor(const QString& key, const QStringList& columnNames)
{
    const QString k = key.trimmed();
    // After '#', any digit `digitValue` reads is accepted, full-width ones included. The cap of
    // 100000 keeps `n` from overflowing. Example: "#3" gives index 2; "#0" or a number past the
    // last column gives -1.
    if (k.size() > 1 && (k.at(0) == u'#' || k.at(0) == u'＃')) {
        int n = 0;
        for (qsizetype i = 1; i < k.size(); ++i) {
            const int digit = k.at(i).digitValue();
            if (digit < 0 || n > 100000)
                return -1;
            n = n * 10 + digit;
        }
        return n >= 1 && n <= columnNames.size() ? n - 1 : -1;
    }
    if (k.isEmpty())
        return -1;
    // The key is first matched exactly, then trimmed on both sides; the first matching column wins
    // either way.
    const qsizetype exact = columnNames.indexOf(key);
    if (exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < columnNames.size(); ++i)
        if (columnNames.at(i).trimmed() == k)
            return int(i);
    return -1;
}

QString ContentLink::placeholderFor(const QStringList& columnNames, int column)
{
    if (column < 0 || column >= columnNames.size())
        return QString();
    const QString name = columnNames.at(column).trimmed();
    // A name is used only if it leads back to this same column. Example: if two columns are named
    // "姓名", the second gets "{#2}". Names starting with '#' or containing braces also fall back to
    // the number form.
    bool byName
        = !name.isEmpty() && columnFor(name, columnNames) == column && name.at(0) != u'#' && name.at(0) != u'＃';
    for (QChar c : name)
        byName = byName && !isOpen(c) && !isClose(c);
    return QString(QChar(kOpen)) + (byName ? name : QLatin1Char('#') + QString::number(column + 1)) + QChar(kClose);
}

bool ContentLink::hasPlaceholders(const QString& content)
{
    bool found = false;
    scan(
        content, [](QStringView) {}, [&](const QString&, QStringView) { found = true; });
    return found;
}

QStringList ContentLink::placeholders(const QString& content)
{
    QStringList keys;
    scan(
        content, [](QStringView) {},
        [&](const QString& key, QStringView) {
            if (!keys.contains(key))
                keys.append(key);
        });
    return keys;
}

QStringList ContentLink::unmatched(const QString& content, const QStringList& columnNames)
{
    QStringList keys = placeholders(content);
    // Since `placeholders` drops duplicates, each unknown key appears once, in the order it is
    // first seen.
    keys.removeIf([&](const QString& key) { return columnFor(key, columnNames) >= 0; });
    return keys;
}

QString ContentLink::hint()
{
    return QStringLiteral(
        "选择“外部数据”后，内容中的 {列名} 或 {#列序号}（如 {#1} 表示第一列）会替换为EXCEL当前行的值，"
        "全角｛｝同样可用；{{ 和 }} 表示花括号本身。");
}

QString ContentLink::columnCaption(const QStringList& columnNames, int column)
{
    // `column` must be a valid index, because `at` is called unchecked. A blank name is shown as
    // its "{#n}" placeholder.
    const QString name = columnNames.at(column).trimmed();
    return QStringLiteral("EXCEL列 %1：%2")
        .arg(DataSheet::columnLetters(column), name.isEmpty() ? placeholderFor(columnNames, column) : name);
}
