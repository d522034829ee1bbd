#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of mojian-batch, checked for form only: every value that can be judged
// without the program folder is judged here, so that a wrong call is refused before anything
// is read or written. The commands and their options are listed in BatchOptions.
struct BatchArguments {
    enum class Command { Templates, Sheet, Export, Pdf, Print, Proof, Help, Version };

    Command command = Command::Help;
    std::optional<Command> helpOn; // with Help: the command whose options are asked for
    QString programFolder; // empty: the executable's folder
    QString templateId;
    QString out;
    QString sheetFile;
    int headerRow = 0; // set whenever sheetFile is
    std::optional<QSize> size; // --size WxH
    std::optional<double> dpi; // --dpi D
    int quality = -1; // --quality Q; -1 is the program's own
    bool background = false;
    bool perRow = false;
    bool allowIncomplete = false; // rows that would lose an item are left out, not the whole run
    bool allowOverflow = false; // rows whose text overflows its box are made as they are
    QString printer; // print: empty is the default printer; pdf: the printer whose calibration applies
    QString rows; // --rows LIST, sheet row numbers; empty: no --rows, every data row (an empty LIST is refused)
    bool noCalibration = false;
    bool quiet = false; // no progress on stderr
    bool json = false; // templates, sheet: JSON instead of tab-separated lines
    // Cards on the template's stored sheet layout; the other three override its stored choices.
    bool sheetLayout = false; // --sheet-layout
    int start = 0; // --start N, the first cell; 0 is the stored one
    bool cropMarks = false; // --crop-marks
    QString bothSides; // --both-sides duplex-long|duplex-short|fronts-then-backs

    // "-" as a file: the workbook comes from standard input, the PDF goes to standard output.
    static bool isStandardStream(const QString& file) { return file == QLatin1String("-"); }

    // The default picture size of an export, as the window proposes it: 1150 pixels wide and
    // as high as the page's proportions make it, so that a seal stays round.
    static constexpr int DefaultWidth = 1150;
    static QSize defaultSize(double pageWidthMm, double pageHeightMm);
    // The largest picture side an export accepts.
    static constexpr int MaxPixels = 30000;

    // arguments without the program name. On failure error says what is wrong.
    static std::optional<BatchArguments> parse(const QStringList& arguments, QString* error);
    // "WxH" with positive whole numbers (also "W×H"); nothing when malformed.
    static std::optional<QSize> parseSize(const QString& text);

    // The usage of all commands, or the options of one.
    static QString usage(std::optional<Command> command = std::nullopt);
    // What a refused call prints: the reason, the usage line of the command named among the
    // arguments (when one is), and where the whole usage is.
    static QString usageError(const QStringList& arguments, const QString& error);
    // "mojian-batch 2.5.1" and the licence line, for --version.
    static QString version();
};
