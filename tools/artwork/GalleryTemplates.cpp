// Draws and writes the templates a new template can start from ("新建模板"): a landscape
// 荣誉证书, a portrait A4 结业证书, a 工作证 card with a photo linked to a column and an A5 准考证
// with a photo and a QR code. Their artwork (reference backgrounds, seals, sample photos) is
// drawn here; each template is made in a scratch database by the store and written by the
// program's own export, with a sample list (UTF-8 CSV) whose columns its placeholders name.
// Run once when they change:
//   cmake --build build --target mojian_gallery_templates
//   QT_QPA_PLATFORM=offscreen build/tools/mojian_gallery_templates resources/templates
#include "base/AppPaths.h"
#include "output/TemplateFile.h"
#include "store/StoreSchema.h"
#include "store/TemplateStore.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {

// Every drawing coordinate in this file is given in millimetres and multiplied by this factor, so
// a landscape A4 page of 297 × 210 mm becomes a 1782 × 1260 pixel image.
constexpr double PixelsPerMm = 6; // about 150 dpi: sharp enough for a reference picture

// Windows colour numbers: red in the lowest byte.
quint32 colour(int r, int g, int b)
{
    // Green goes in the second byte and blue in the third, so colour(178, 24, 30) gives 178 +
    // 24·256 + 30·65536 = 1972402. The default text colour 0 is therefore black.
    return quint32(r) | quint32(g) << 8 | quint32(b) << 16;
}

// Encodes into an in-memory byte array rather than a file, so the bytes can be stored directly as
// an item's picture content.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A PNG is stored at Qt's default compression; a JPEG at a quality that keeps lines clean.
    image.save(&buffer, format, qstrcmp(format, "PNG") == 0 ? -1 : 92);
    return bytes;
}

// Rounds the millimetre size to whole pixels and fills it white, so any area the background
// painters leave untouched stays white. The format has no alpha, which suits the JPG these pages
// are saved as.
QImage page(int widthMm, int heightMm)
{
    QImage image(qRound(widthMm * PixelsPerMm), qRound(heightMm * PixelsPerMm), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Converts a millimetre rectangle to pixels; for example, mm(8, 8, 281, 194) becomes a rectangle
// at 48, 48 of size 1686 × 1164.
QRectF mm(double x, double y, double w, double h)
{
    return QRectF(x * PixelsPerMm, y * PixelsPerMm, w * PixelsPerMm, h * PixelsPerMm);
}

// A frame of two lines with a knot of four petals at each inner corner.
void frame(QPainter& p, const QRectF& outer, const QColor& line, const QColor& ornament)
{
    // The 13.2 px pen is centred on the rectangle's edge, so half of the heavy line falls outside
    // the outer rectangle.
    p.setPen(QPen(line, 2.2 * PixelsPerMm));
    p.drawRect(outer);
    // The thin inner line is inset 3 mm (18 px) on every side.
    const QRectF inner = outer.adjusted(3 * PixelsPerMm, 3 * PixelsPerMm, -3 * PixelsPerMm, -3 * PixelsPerMm);
    p.setPen(QPen(ornament, 0.6 * PixelsPerMm));
    p.drawRect(inner);
    for (const QPointF& c : { inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight() }) {
        QPainterPath knot;
        const double r = 6 * PixelsPerMm;
        for (int i = 0; i < 4; ++i) {
            // The petals point along the four diagonals (45°, 135°, 225°, 315°). Each petal leaves
            // the corner, curves out to a tip 36 px away through a control point 0.5 rad to one
            // side, and returns through a control point 0.5 rad to the other side, which gives it
            // width.
            const double a = i * M_PI / 2 + M_PI / 4;
            knot.moveTo(c);
            knot.quadTo(c + QPointF(std::cos(a + 0.5), std::sin(a + 0.5)) * r * 0.55,
                c + QPointF(std::cos(a), std::sin(a)) * r);
            knot.quadTo(c + QPointF(std::cos(a - 0.5), std::sin(a - 0.5)) * r * 0.55, c);
        }
        p.fillPath(knot, ornament);
    }
}

QImage honourBackground()
{
    QImage image = page(297, 210);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), QColor(253, 248, 236));
    frame(p, mm(8, 8, 281, 194), QColor(178, 24, 30), QColor(196, 150, 62));
    // A band of gold waves under the title.
    p.setPen(QPen(QColor(196, 150, 62), 0.5 * PixelsPerMm));
    // Row 0 bulges upward at y = 58 mm and row 1 bulges downward at 60.5 mm, so the two lines
    // mirror each other.
    for (int row = 0; row < 2; ++row) {
        QPainterPath wave;
        const double y = (58 + row * 2.5) * PixelsPerMm;
        wave.moveTo(80 * PixelsPerMm, y);
        // x takes the values 80, 88, … 216, which makes 18 arcs of 8 mm. The band therefore ends
        // at 224 mm, not 217.
        for (double x = 80; x < 217; x += 8)
            wave.quadTo((x + 4) * PixelsPerMm, y + (row ? 1.5 : -1.5) * PixelsPerMm, (x + 8) * PixelsPerMm, y);
        p.drawPath(wave);
    }
    return image;
}

QImage completionBackground()
{
    QImage image = page(210, 297);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient is given in pixels (0 to 240) to match the 40 mm band filled below it, so it
    // fades from teal at the top edge to near white at the band's foot.
    QLinearGradient band(0, 0, 0, 40 * PixelsPerMm);
    band.setColorAt(0, QColor(18, 92, 110));
    band.setColorAt(1, QColor(253, 253, 250));
    p.fillRect(mm(0, 0, 210, 40), band);
    frame(p, mm(10, 10, 190, 277), QColor(18, 92, 110), QColor(170, 140, 70));
    return image;
}

QImage cardBackground()
{
    // The card is 86 × 54 mm. It has a 12 mm blue header, a 1 mm orange rule under it and a 4 mm
    // blue footer at 50 mm.
    QImage image = page(86, 54);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(mm(0, 0, 86, 12), QColor(28, 84, 160));
    p.fillRect(mm(0, 12, 86, 1), QColor(240, 170, 40));
    p.fillRect(mm(0, 50, 86, 4), QColor(28, 84, 160));
    // Where the photo goes: a pale box, so a card without its photo still shows the place.
    p.fillRect(mm(5, 16, 22, 30), QColor(236, 240, 246));
    return image;
}

QImage admissionBackground()
{
    // The landscape A5 page is 210 × 148 mm, and the 22 mm green band holds the white title placed
    // at y 6.
    QImage image = page(210, 148);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(mm(0, 0, 210, 22), QColor(40, 110, 70));
    p.setPen(QPen(QColor(40, 110, 70), 0.4 * PixelsPerMm));
    p.drawRect(mm(8, 28, 194, 112));
    // The table of the candidate's particulars.
    for (int i = 1; i < 6; ++i)
        p.drawLine(QPointF(8 * PixelsPerMm, (28 + i * 14) * PixelsPerMm),
            QPointF(150 * PixelsPerMm, (28 + i * 14) * PixelsPerMm));
    // The label column runs from 8 to 40 mm and the value column from 40 to 150. Beyond 150 is the
    // photo and QR code column, which runs down to the box bottom at 140.
    p.drawLine(QPointF(40 * PixelsPerMm, 28 * PixelsPerMm), QPointF(40 * PixelsPerMm, 112 * PixelsPerMm));
    p.drawLine(QPointF(150 * PixelsPerMm, 28 * PixelsPerMm), QPointF(150 * PixelsPerMm, 140 * PixelsPerMm));
    p.drawLine(QPointF(8 * PixelsPerMm, 112 * PixelsPerMm), QPointF(202 * PixelsPerMm, 112 * PixelsPerMm));
    return image;
}

// A round red seal with a star and the issuer's name along its upper arc.
QByteArray seal(const QString& issuer)
{
    const int side = 480;
    // The seal is drawn with alpha on a transparent ground, and its red has an alpha of 230, so
    // the stamp shows over the text beneath it.
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(214, 24, 32, 230);
    p.setPen(QPen(red, 18));
    // The ring is inset 16 px with an 18 px pen, so its outer edge stays inside the 480 px square.
    p.drawEllipse(QRectF(16, 16, side - 32, side - 32));
    QPainterPath star;
    const QPointF centre(side / 2.0, side / 2.0);
    for (int i = 0; i < 10; ++i) {
        // The ten points alternate between 90 px tips and 36 px notches. They start straight up
        // (−π/2, since y grows downward) and step by 36°.
        const double radius = i % 2 == 0 ? 90 : 36;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.fillPath(star, red);
    QFont font(QStringLiteral("Noto Serif CJK SC"));
    font.setPixelSize(52);
    font.setBold(true);
    p.setFont(font);
    p.setPen(red);
    const int n = int(issuer.size());
    for (int i = 0; i < n; ++i) {
        // Characters sit 0.36 rad apart and are centred on the top of the seal. For a
        // six-character issuer, the offsets run from −2.5 to 2.5 steps, a spread of 1.8 rad (about
        // 103°).
        const double angle = -M_PI / 2 + (i - (n - 1) / 2.0) * 0.36;
        p.save();
        p.translate(centre + QPointF(std::cos(angle), std::sin(angle)) * 170);
        // Adding 90° turns each glyph so its top faces outward from the centre; the middle
        // character, at −90°, stays upright.
        p.rotate(angle * 180 / M_PI + 90);
        // Each QChar is drawn separately, centred in a 60 px box at the translated point on the
        // 170 px circle.
        p.drawText(QRectF(-30, -30, 60, 60), Qt::AlignCenter, issuer.mid(i, 1));
        p.restore();
    }
    return encoded(image, "PNG");
}

// A head-and-shoulders outline on a coloured ground: a sample photo, or the grey stand-in the
// design view shows for a photo linked to a column.
QImage photo(const QColor& ground, const QColor& figure)
{
    // 330 × 450 px has the 11:15 ratio of the card's 22 × 30 mm photo box. The head and shoulders
    // are symmetric about x = 165.
    QImage image(330, 450, QImage::Format_RGB32);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    p.drawEllipse(QRectF(105, 80, 120, 150));
    QPainterPath shoulders;
    shoulders.moveTo(30, 450);
    shoulders.cubicTo(40, 300, 110, 260, 165, 260);
    shoulders.cubicTo(220, 260, 290, 300, 300, 450);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    return image;
}

// Holds the store by reference plus one template id, so every copy adds to the same template. The
// store must outlive every Maker.
struct Maker {
    TemplateStore& store;
    QString templateId;

    // The abbreviated template accepts any item struct with id and templateId fields. It works on
    // its own copy, fetches a fresh id for the given kind, and reports false if either the id or
    // the insert fails.
    bool add(ItemKind kind, auto item)
    {
        const Result<QString> id = store.newItemId(kind, templateId);
        if (!id)
            return false;
        item.id = *id;
        item.templateId = templateId;
        return store.addItem(item).ok();
    }
    // The defaults give black 宋体 text that is not bold. Positions and width are in the same
    // millimetres as the template.
    bool text(const QString& name, const QString& content, double size, double x, double y, double width,
        quint32 colourNumber = 0, const QString& font = QStringLiteral("宋体"), bool bold = false)
    {
        PositionedTextItem t;
        t.name = name;
        t.content = content;
        t.font = font;
        t.fontSize = size;
        t.x = x;
        t.y = y;
        t.width = width;
        t.colour = colourNumber;
        t.bold = bold;
        return add(ItemKind::PositionedText, t);
    }
    // Main text has no position of its own; it flows inside the content block whose x, y and
    // contentWidth the caller sets on the template record.
    bool main(const QString& name, const QString& content, double size, bool bold = false)
    {
        MainTextItem t;
        t.name = name;
        t.content = content;
        t.font = QStringLiteral("宋体");
        t.fontSize = size;
        t.bold = bold;
        return add(ItemKind::MainText, t);
    }
    // The seals pass an empty path with their image embedded. The photos pass a "{照片}" path naming
    // a CSV column, with the grey figure as content.
    bool picture(const QString& name, const QString& path, const QByteArray& content, double x, double y, double w, double h)
    {
        PictureItem p;
        p.name = name;
        p.path = path;
        p.content = content;
        p.x = x;
        p.y = y;
        p.width = w;
        p.height = h;
        return add(ItemKind::Picture, p);
    }
};

// The template's row with its reference background kept in the scratch program folder.
Result<Maker> begin(TemplateStore& store, const QString& name, const QString& paper, int width, int height,
    const QImage& background)
{
    // The background is stored as a path relative to the program folder, named after the template.
    const QString file = QStringLiteral("backgrounds/") + name + QStringLiteral(".jpg");
    QDir().mkpath(AppPaths::programFolder() + QStringLiteral("/backgrounds"));
    if (!background.save(AppPaths::programFolder() + QLatin1Char('/') + file, "JPG", 92))
        return Result<Maker>::failure(QStringLiteral("cannot save ") + file);
    TemplateRecord t;
    const Result<QString> id = store.newTemplateId();
    if (!id)
        return id.status();
    t.id = *id;
    t.name = name;
    t.paperType = paper;
    t.printWidth = width;
    t.printHeight = height;
    // 297 × 210, 86 × 54 and 210 × 148 give 横向, while 210 × 297 gives 纵向; a square paper would
    // count as 横向.
    t.orientation = width >= height ? QStringLiteral("横向") : QStringLiteral("纵向");
    t.layout = QStringLiteral("横排");
    t.alignment = QStringLiteral("左对齐");
    t.background = file;
    if (Status added = store.addTemplate(t); !added)
        return added;
    // Returned only after the template row exists, so the items it adds have a template to belong
    // to.
    return Maker { store, t.id };
}

bool writeText(const QString& file, const QString& text)
{
    QFile out(file);
    // Writes UTF-8 with no byte order mark, replacing any earlier file. It is false when the file
    // cannot be opened or write reports −1.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The application object is built before argc is checked, so Qt removes its own options from
    // argc and argv first. It is also needed for the font rendering the seals use.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mojian_gallery_templates FOLDER\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // The sample photos go here, and every CSV names them as 照片/<name>.jpg relative to the output
    // folder.
    QDir().mkpath(out + QStringLiteral("/照片"));
    QTemporaryDir scratch;
    // The scratch folder is set as the program folder before the database is created or opened,
    // and before any background is saved. It disappears when scratch goes out of scope at the end
    // of main.
    AppPaths::setProgramFolder(scratch.path());
    QDir().mkpath(scratch.path() + QStringLiteral("/data"));
    TemplateStore store;
    if (!StoreSchema::createDatabase(AppPaths::database(), TemplateStore::defaultPassword()) || !store.openDefault()) {
        std::fprintf(stderr, "cannot make the scratch database\n");
        return 1;
    }
    // red is 1972402 and white is 16777215 (all three bytes 255).
    const quint32 red = colour(178, 24, 30);
    const quint32 white = colour(255, 255, 255);
    // Because of the && chains, the first failed step skips every later item and CSV write. begin
    // still runs for each template, because it sits outside these chains.
    bool ok = true;
    QStringList made;

    // 荣誉证书: landscape A4, the body flowing in the content block.
    if (Result<Maker> m = begin(store, QStringLiteral("荣誉证书"), QStringLiteral("A4横向 297*210 mm"), 297, 210,
            honourBackground())) {
        // The record is loaded again after begin so the content block can be set on it; the main
        // text items below flow inside 48–248 mm across, from 78 mm down.
        TemplateRecord t = store.loadTemplate(m->templateId).value();
        t.contentWidth = 200;
        t.x = 48;
        t.y = 78;
        t.lineSpacing = 14;
        t.letterSpacing = 1;
        ok = ok && store.updateTemplate(t);
        Maker maker = *m;
        ok = ok && maker.text(QStringLiteral("标题"), QStringLiteral("荣誉证书"), 44, 103, 28, 120, red,
                       QStringLiteral("黑体"), true);
        // The trailing newline ends the name line, so the body starts on a fresh line, indented by
        // two full-width spaces.
        ok = ok && maker.main(QStringLiteral("姓名"), QStringLiteral("{姓名} 同学：\n"), 22, true);
        ok = ok && maker.main(QStringLiteral("事迹"),
                       QStringLiteral("　　在{学年}学年度中表现突出，被评为“{荣誉称号}”，特发此证，以资鼓励。"), 18);
        ok = ok && maker.text(QStringLiteral("落款"), QStringLiteral("{颁发单位}"), 16, 190, 150, 80);
        ok = ok && maker.text(QStringLiteral("日期"), QStringLiteral("{日期}"), 14, 192, 162, 80);
        ok = ok && maker.text(QStringLiteral("编号"), QStringLiteral("证书编号：{证书编号}"), 10, 24, 186, 90);
        // The 40 mm seal covers 196–236 × 136–176 mm, so it stamps over the issuer line at y 150
        // and the date at 162.
        ok = ok && maker.picture(QStringLiteral("印章"), QString(), seal(QStringLiteral("墨笺示范学校")), 196, 136, 40, 40);
        // The header names exactly the placeholders used above: 姓名, 学年, 荣誉称号, 颁发单位, 日期 and 证书编号.
        ok = ok && writeText(out + QStringLiteral("/荣誉证书名单.csv"),
                       QStringLiteral("姓名,学年,荣誉称号,颁发单位,日期,证书编号\n"
                                      "王小明,2024—2025,三好学生,墨笺示范学校,二〇二五年七月,RY-2025-001\n"
                                      "李华,2024—2025,优秀学生干部,墨笺示范学校,二〇二五年七月,RY-2025-002\n"
                                      "欧阳晓晴,2024—2025,学习标兵,墨笺示范学校,二〇二五年七月,RY-2025-003\n"));
        made << m->templateId;
    } else {
        ok = false;
    }

    // 结业证书: portrait A4.
    if (Result<Maker> m = begin(store, QStringLiteral("结业证书"), QStringLiteral("A4纵向 210*297 mm"), 210, 297,
            completionBackground())) {
        TemplateRecord t = store.loadTemplate(m->templateId).value();
        t.contentWidth = 150;
        t.x = 30;
        t.y = 110;
        t.lineSpacing = 16;
        t.letterSpacing = 1;
        ok = ok && store.updateTemplate(t);
        Maker maker = *m;
        ok = ok && maker.text(QStringLiteral("标题"), QStringLiteral("结业证书"), 40, 62, 58, 100,
                       colour(18, 92, 110), QStringLiteral("黑体"), true);
        ok = ok && maker.main(QStringLiteral("姓名"), QStringLiteral("{姓名} 同志：\n"), 20, true);
        ok = ok && maker.main(QStringLiteral("内容"),
                       QStringLiteral("　　于{开始日期}至{结束日期}参加{培训项目}，修完全部课程，成绩合格，准予结业。"), 16);
        ok = ok && maker.text(QStringLiteral("机构"), QStringLiteral("{培训机构}"), 16, 118, 222, 80);
        ok = ok && maker.text(QStringLiteral("日期"), QStringLiteral("{日期}"), 14, 120, 234, 80);
        ok = ok && maker.text(QStringLiteral("编号"), QStringLiteral("证书编号：{证书编号}"), 10, 24, 270, 100);
        // The seal at 122–162 × 206–246 mm lies over the 机构 line at 222 and the date at 234.
        ok = ok && maker.picture(QStringLiteral("印章"), QString(), seal(QStringLiteral("墨笺培训中心")), 122, 206, 40, 40);
        ok = ok && writeText(out + QStringLiteral("/结业证书名单.csv"),
                       QStringLiteral("姓名,开始日期,结束日期,培训项目,培训机构,日期,证书编号\n"
                                      "张伟,2025年3月1日,2025年6月30日,办公软件应用培训班,墨笺培训中心,二〇二五年七月,JY-2025-101\n"
                                      "刘芳,2025年3月1日,2025年6月30日,办公软件应用培训班,墨笺培训中心,二〇二五年七月,JY-2025-102\n"
                                      "陈静,2025年3月1日,2025年6月30日,办公软件应用培训班,墨笺培训中心,二〇二五年七月,JY-2025-103\n"));
        made << m->templateId;
    } else {
        ok = false;
    }

    // 工作证: an ID card with each row's photo.
    const QStringList people { QStringLiteral("张伟"), QStringLiteral("刘芳"), QStringLiteral("陈静") };
    const QList<QColor> grounds { QColor(90, 140, 210), QColor(210, 70, 70), QColor(240, 240, 240) };
    for (qsizetype i = 0; i < people.size(); ++i)
        ok = ok && photo(grounds[i], QColor(60, 60, 70)).save(out + QStringLiteral("/照片/") + people[i] + QStringLiteral(".jpg"), "JPG", 90);
    const QByteArray standIn = encoded(photo(QColor(225, 225, 225), QColor(170, 170, 170)), "PNG");
    if (Result<Maker> m = begin(store, QStringLiteral("工作证"), QStringLiteral("自定义"), 86, 54, cardBackground())) {
        Maker maker = *m;
        ok = ok && maker.text(QStringLiteral("单位"), QStringLiteral("{单位}"), 11, 5, 3.5, 76, white, QStringLiteral("黑体"), true);
        ok = ok && maker.picture(QStringLiteral("照片"), QStringLiteral("{照片}"), standIn, 5, 16, 22, 30);
        ok = ok && maker.text(QStringLiteral("姓名"), QStringLiteral("姓名：{姓名}"), 9, 31, 18, 52);
        ok = ok && maker.text(QStringLiteral("部门"), QStringLiteral("部门：{部门}"), 9, 31, 25, 52);
        ok = ok && maker.text(QStringLiteral("职务"), QStringLiteral("职务：{职务}"), 9, 31, 32, 52);
        ok = ok && maker.text(QStringLiteral("工号"), QStringLiteral("工号：{工号}"), 9, 31, 39, 52);
        QString list = QStringLiteral("单位,姓名,部门,职务,工号,照片\n");
        const QStringList departments { QStringLiteral("市场部"), QStringLiteral("财务部"), QStringLiteral("技术部") };
        const QStringList roles { QStringLiteral("经理"), QStringLiteral("会计"), QStringLiteral("工程师") };
        for (qsizetype i = 0; i < people.size(); ++i)
            list += QStringLiteral("墨笺科技有限公司,%1,%2,%3,MJ%4,照片/%1.jpg\n")
                        .arg(people[i], departments[i], roles[i])
                        .arg(1001 + i);
        ok = ok && writeText(out + QStringLiteral("/工作证名单.csv"), list);
        made << m->templateId;
    } else {
        ok = false;
    }

    // 准考证: A5 with the candidate's photo and a QR code of the admission number.
    if (Result<Maker> m = begin(store, QStringLiteral("准考证"), QStringLiteral("A5 210*148 mm"), 210, 148,
            admissionBackground())) {
        Maker maker = *m;
        ok = ok && maker.text(QStringLiteral("标题"), QStringLiteral("{考试名称}准考证"), 20, 12, 6, 186, white,
                       QStringLiteral("黑体"), true);
        // The full-width spaces pad the two-character labels to the width of the four-character
        // ones.
        const QStringList labels { QStringLiteral("姓　　名"), QStringLiteral("准考证号"), QStringLiteral("身份证号"),
            QStringLiteral("考　　场"), QStringLiteral("座 位 号"), QStringLiteral("考试时间") };
        const QStringList values { QStringLiteral("{姓名}"), QStringLiteral("{准考证号}"), QStringLiteral("{身份证号}"),
            QStringLiteral("{考场}"), QStringLiteral("{座位号}"), QStringLiteral("{考试时间}") };
        for (qsizetype i = 0; i < labels.size(); ++i) {
            // Row i's label sits at 12–39 mm and its value at 44–148 mm, both 4 mm below the row's
            // rule. Each value item is named after its label plus 内容.
            ok = ok && maker.text(labels[i], labels[i], 11, 12, 32 + 14 * i, 27);
            ok = ok && maker.text(labels[i] + QStringLiteral("内容"), values[i], 11, 44, 32 + 14 * i, 104);
        }
        // The photo covers 34–76 mm in height, which leaves room for the QR code placed at 84.
        ok = ok && maker.picture(QStringLiteral("照片"), QStringLiteral("{照片}"), standIn, 160, 34, 32, 42);
        QrItem qr;
        qr.name = QStringLiteral("查验码");
        qr.content = QStringLiteral("{准考证号}");
        qr.x = 163;
        qr.y = 84;
        qr.displaySize = 26;
        qr.pixelSize = 300;
        qr.level = 1;
        // Maker has no QR helper, so the item is filled here and passed straight to add.
        ok = ok && maker.add(ItemKind::Qr, qr);
        ok = ok && maker.text(QStringLiteral("须知"), QStringLiteral("考生须携带本证及身份证，提前三十分钟进入考场。"), 9, 12, 118, 186);
        QString list = QStringLiteral("考试名称,姓名,准考证号,身份证号,考场,座位号,考试时间,照片\n");
        for (qsizetype i = 0; i < people.size(); ++i)
            list += QStringLiteral("2025年职业技能考试,%1,2025%2,11010519900101%3,第%4考场,%5,2025年9月20日 9:00—11:00,照片/%1.jpg\n")
                        .arg(people[i])
                        .arg(30101 + i)
                        .arg(1001 + 11 * i)
                        .arg(i + 1)
                        .arg(i + 7);
        ok = ok && writeText(out + QStringLiteral("/准考证名单.csv"), list);
        made << m->templateId;
    } else {
        ok = false;
    }

    // Only templates whose begin succeeded are exported, and they are exported even when ok is
    // already false.
    for (const QString& id : made) {
        const QString file = out + QLatin1Char('/') + TemplateFile::suggestedName(store.templateName(id).value());
        // The old file is removed first, so a failed export does not leave an earlier copy
        // standing as if it were current.
        QFile::remove(file);
        if (Status written = TemplateFile::exportTo(store, id, file); !written) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(written.error()));
            ok = false;
        }
    }
    // The exit code turns 1 only after all exports have been attempted, so one failure does not
    // stop the others being written.
    if (!ok) {
        std::fprintf(stderr, "a gallery template could not be made\n");
        return 1;
    }
    std::printf("wrote %d templates to %s\n", int(made.size()), qUtf8Printable(out));
    return 0;
}
