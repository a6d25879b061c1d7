// The colours that mark cells and texts read in a light and a dark palette.

#include "MainWindow.h"
#include "ProblemsDock.h"
#include "ScriptedPrompt.h"
#include "StringTableModel.h"
#include "Tints.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

QPalette LightPalette()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    return fusion->standardPalette();
}

// As Plasma's Breeze Dark gives it to Qt programs.
QPalette DarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
    palette.setColor(QPalette::AlternateBase, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::ButtonText, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, QColor(0xef, 0xf0, 0xf1));
    palette.setColor(QPalette::ToolTipBase, QColor(0x31, 0x36, 0x3b));
    palette.setColor(QPalette::ToolTipText, QColor(0xef, 0xf0, 0xf1));
    return palette;
}

} // namespace

class TestTints : public QObject
{
    Q_OBJECT

private slots:
    void readable_data();
    void readable();
    void darkWindow();
};

void TestTints::readable_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<int>("tint");
    const QList<QPair<const char*, QPalette>> palettes = {{"light", LightPalette()}, {"dark", DarkPalette()}};
    const QList<QPair<const char*, ETint>> tints = {
        {"error", ETint::Error},         {"warning", ETint::Warning}, {"note", ETint::Note},
        {"empty text", ETint::EmptyText}, {"removed", ETint::Removed}, {"inserted", ETint::Inserted},
        {"needs review", ETint::NeedsReview}, {"approved", ETint::Approved}};
    for (const auto& palette : palettes)
        for (const auto& tint : tints)
            QTest::addRow("%s, %s", palette.first, tint.first) << palette.second << int(tint.second);
}

// The text on a tinted cell keeps its contrast; the tint still stands out
// from the plain cells beside it; a tinted text reads on the cells and the window.
void TestTints::readable()
{
    QFETCH(QPalette, palette);
    QFETCH(int, tint);
    const QColor behind = TintBehind(ETint(tint), palette);
    QVERIFY2(Contrast(behind, palette.color(QPalette::Text)) >= 4.5, qPrintable(behind.name()));
    QVERIFY2(Contrast(behind, palette.color(QPalette::Base)) >= 1.1, qPrintable(behind.name()));
    const QColor text = TintedText(ETint(tint), palette);
    QVERIFY2(Contrast(text, palette.color(QPalette::Base)) >= 4.5, qPrintable(text.name()));
    QVERIFY2(Contrast(text, palette.color(QPalette::Window)) >= 4.5, qPrintable(text.name()));
}

// The window in a dark palette, the check's marks shown; with
// L10N_SCREENSHOT_DIR set, its picture is written there.
void TestTints::darkWindow()
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
    CScriptedPrompt prompt;
    MainWindow window(QStringLiteral(L10N_SOURCE_DIR "/tests/data/tool/checks.zes"));
    window.resize(1200, 760);
    window.CheckProject();
    window.groupsTree->setCurrentItem(FindGroupItem(window.groupsTree, QStringLiteral("Диалоги")));
    QVERIFY(window.problemsDock->isVisible());
    const QModelIndex marked = window.stringsModel->index(0, 3);
    QCOMPARE(marked.data(Qt::BackgroundRole).value<QBrush>().color(), TintBehind(ETint::Error));
    const QString folder = qEnvironmentVariable("L10N_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QTest::qWait(200);
        QVERIFY(window.grab().save(QDir(folder).filePath(QStringLiteral("dark-palette.png"))));
    }
    QApplication::setPalette(LightPalette());
}

QTEST_MAIN(TestTints)
#include "tst_tints.moc"
