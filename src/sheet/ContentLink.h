#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Linking a content to sheet columns: "{列名}" names a column by its header-row name, "{#n}"
// by its position (1 is column "a"); half-width "{}" and full-width "｛｝" braces both work and
// may mix with ordinary text; "{{" and "}}" (or "｛｛", "｝｝") stand for a literal brace.
// A placeholder the sheet cannot answer is left exactly as typed.
class ContentLink {
public:
    // The value for a placeholder's inner text, or nothing when no column answers to it.
    using Lookup = std::function<std::optional<QString>(const QString& key)>;

    static QString resolve(const QString& content, const Lookup& lookup);
    // The column (0-based) a placeholder's inner text names, or -1.
    static int columnFor(const QString& key, const QStringList& columnNames);
    // What to type to link a column: "{姓名}", or "{#3}" where the name cannot say it
    // (empty, repeated, holding braces, or starting with "#").
    static QString placeholderFor(const QStringList& columnNames, int column);
    // How a column is named in a menu: "EXCEL列 B：姓名" (its placeholder where it has no name).
    static QString columnCaption(const QStringList& columnNames, int column);
    // True when the content holds at least one placeholder (linked or not).
    static bool hasPlaceholders(const QString& content);
    // The placeholders' inner texts in the order they are typed, each once.
    static QStringList placeholders(const QString& content);
    // The placeholders of content that no column answers: "编号" for "{编号}".
    static QStringList unmatched(const QString& content, const QStringList& columnNames);
    // The rule in a sentence, for the places where contents are typed.
    static QString hint();
};
