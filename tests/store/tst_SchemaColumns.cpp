#include "StoreFixture.h"
#include "TestRegistry.h"
#include "store/SqlStatement.h"

#include <QTest>

// The tables a new database is made with, column by column in declaration order with the type
// each is declared as: what a member's type in the records decides must stay what the
// database file has always held.
class TestSchemaColumns : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The columns text is "name TYPE" pairs joined by ", ", exactly as the test body builds it.
    // The QR table declares its coordinates INTEGER, while the picture and barcode tables declare
    // theirs REAL. The comparison holds each table as declared.
    void newDatabaseDeclaresTheColumns_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("templates") << QStringLiteral("证书模板主表")
                                   << QStringLiteral("编号 TEXT, 模板名称 TEXT, 证书纸型 TEXT, 打印宽度 INTEGER, "
                                                     "打印高度 INTEGER, 纸张方向 TEXT, 排版方式 TEXT, 对齐方式 TEXT, "
                                                     "内容宽度 INTEGER, 内容行距 REAL, 内容字距 REAL, 横坐标 INTEGER, "
                                                     "纵坐标 INTEGER, 纵排时字母数字旋转90度 INTEGER, 证书背景 TEXT, "
                                                     "预置画板宽度 REAL, 预置画板高度 REAL, 版本 INTEGER, 修改者 TEXT, "
                                                     "修改时间 TEXT");
        QTest::newRow("main text") << QStringLiteral("主体内容表")
                                   << QStringLiteral("主体编号 TEXT, 模板编号 TEXT, 项目名称 TEXT, 主体内容 TEXT, "
                                                     "主体字体 TEXT, 主体字号 REAL, 主体字色 INTEGER, 主体角度 REAL, "
                                                     "是否下划线 INTEGER, 是否加粗 INTEGER, 是否删除线 INTEGER, "
                                                     "是否倾斜 INTEGER, 超出宽度时 TEXT, 最小字号 REAL, 最多行数 INTEGER, "
                                                     "是否显示 INTEGER, ID INTEGER");
        QTest::newRow("positioned text")
            << QStringLiteral("其他文本表")
            << QStringLiteral("文本编号 TEXT, 模板编号 TEXT, 项目名称 TEXT, 文本内容 TEXT, 文本字体 TEXT, "
                              "文本字号 REAL, 文本字色 INTEGER, 文本角度 REAL, 文本字距 REAL, 文本行距 REAL, "
                              "文本宽度 REAL, 横坐标 REAL, 纵坐标 REAL, 横排整体角度偏转 INTEGER, 是否竖排 INTEGER, "
                              "字母数字翻转90度 INTEGER, 是否居中 INTEGER, 是否下划线 INTEGER, 是否加粗 INTEGER, "
                              "是否删除线 INTEGER, 是否倾斜 INTEGER, 超出宽度时 TEXT, 最小字号 REAL, 最多行数 INTEGER, "
                              "文本高度 REAL, 层次 INTEGER, 锁定位置 INTEGER, 是否显示 INTEGER, ID INTEGER");
        QTest::newRow("pictures") << QStringLiteral("印章图片表")
                                  << QStringLiteral("编号 TEXT, 模板编号 TEXT, 名称 TEXT, 路径 TEXT, 内容 BLOB, "
                                                    "横坐标 REAL, 纵坐标 REAL, 宽度 REAL, 高度 REAL, 层次 INTEGER, "
                                                    "锁定位置 INTEGER, 是否显示 INTEGER, ID INTEGER");
        QTest::newRow("QR codes") << QStringLiteral("二维码信息表")
                                  << QStringLiteral("编号 TEXT, 模板编号 TEXT, 项目名称 TEXT, 二维码内容 TEXT, "
                                                    "二维码图片 BLOB, 横坐标 INTEGER, 纵坐标 INTEGER, 显示尺寸 REAL, "
                                                    "二维码尺寸 INTEGER, 二维码版本 INTEGER, 纠错级别 INTEGER, "
                                                    "是否背景透明 INTEGER, 层次 INTEGER, 锁定位置 INTEGER, 是否显示 INTEGER, ID INTEGER");
        QTest::newRow("barcodes") << QStringLiteral("条形码信息表")
                                  << QStringLiteral("编号 TEXT, 模板编号 TEXT, 项目名称 TEXT, 条形码内容 TEXT, 码制 TEXT, "
                                                    "横坐标 REAL, 纵坐标 REAL, 宽度 REAL, 高度 REAL, 符号尺寸 INTEGER, "
                                                    "是否留静区 INTEGER, 是否显示文字 INTEGER, 文字字体 TEXT, "
                                                    "文字字号 REAL, 旋转角度 INTEGER, 是否背景透明 INTEGER, "
                                                    "层次 INTEGER, 锁定位置 INTEGER, 是否显示 INTEGER, ID INTEGER");
    }

    void newDatabaseDeclaresTheColumns()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        StoreFixture f;
        // Only the creation result is checked, because the test reads the file directly and not
        // through the store.
        QVERIFY(f.created.ok());
        SqlConnection raw;
        QVERIFY(raw.open(AppPaths::database(), TemplateStore::defaultPassword(), SqlConnection::Mode::ReadOnly).ok());
        SqlStatement info(raw, QStringLiteral("pragma table_info(\"%1\")").arg(table));
        QStringList declared;
        // next returns a Result. The loop stops on an error or when it is false at the end of the
        // rows, so status is checked afterwards to tell an error apart from the end.
        for (Result<bool> row = info.next(); row && *row; row = info.next())
            declared << info.text(QStringLiteral("name")) + QLatin1Char(' ') + info.text(QStringLiteral("type"));
        QVERIFY2(info.status().ok(), qPrintable(info.status().error()));
        // Joining in the order read makes column order part of the comparison.
        QCOMPARE(declared.join(QStringLiteral(", ")), columns);
    }
};

MOJIAN_TEST(TestSchemaColumns)
#include "tst_SchemaColumns.moc"
