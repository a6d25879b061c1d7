// How the editor starts: the project named on the command line, and Qt's own
// texts in Russian like the rest of the program.

// Tables of expected texts read better as plain UTF-8 literals.
#undef QT_NO_CAST_FROM_ASCII

#include "CDataStorage.h"
#include "MainWindow.h"
#include "QtTranslations.h"
#include "ScriptedPrompt.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

// Starts a MainWindow with a project path, then checks what it shows and which message it raised,
// and looks at the texts of stock Qt widgets after InstallQtTranslations. Each row of
// namedProjectIsOpened gets a work directory with a start-up project and a separate path for the
// named one, so the first tree label tells which was opened. The prompt object stands before the
// window because the window may report a failure while it is being constructed.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void namedProjectIsOpened_data();
    void namedProjectIsOpened();
    void qtSpeaksRussian();
};

void TestStartup::namedProjectIsOpened_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no such file
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("failure"); // empty: no message
    const QString empty = "Вставить название проекта";
    QTest::newRow("readable") << SmallProject() << "Игра (1)" << QString();
    QTest::newRow("missing: the user named it, so it is reported")
        << QByteArray() << empty << "other.zes: файл не найден";
    QTest::newRow("malformed") << QByteArray("<project><groups>") << empty << "other.zes, строка 1";
}

// The start-up project is there too, and must not be what opens.
void TestStartup::namedProjectIsOpened()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, tree);
    QFETCH(QString, failure);
    CScriptedPrompt prompt;
    CWorkDir dir;
    // The group "Старт" is in no expected label, so opening this project by mistake fails the tree
    // comparison in each row.
    dir.WriteStartProject(QByteArray("<project><groups><group id=\"0\" name=\"Старт\"/></groups></project>"));
    QDir(dir.Path(QString())).mkpath(QStringLiteral("named"));
    const QString named = dir.Path(QStringLiteral("named/other.zes"));
    // With empty bytes the directory "named" exists but the file does not, so the failure is a
    // missing file and not a missing folder.
    if (!bytes.isEmpty()) {
        QFile file(named);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    MainWindow window(named);
    QCOMPARE(TreeLabels(window.groupsTree).value(0), tree);
    // A failed open must not leave the window with unsaved changes either, so this stands before
    // the branch.
    QVERIFY(!window.modified);
    if (failure.isEmpty()) {
        QVERIFY(prompt.calls.isEmpty());
        QCOMPARE(CDataStorage::GetInstance()->filePath, named);
        QCOMPARE(window.windowTitle(), QStringLiteral("other.zes[*]"));
        return;
    }
    // QCOMPARE returns from the test on a mismatch, which keeps calls[0] below in range.
    QCOMPARE(prompt.calls.size(), 1);
    QCOMPARE(prompt.calls[0].kind, QStringLiteral("critical"));
    QVERIFY2(prompt.calls[0].text.startsWith("Не удалось открыть проект"), qPrintable(prompt.calls[0].text));
    QVERIFY2(prompt.calls[0].text.contains(failure), qPrintable(prompt.calls[0].text));
}

void TestStartup::qtSpeaksRussian()
{
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(folder + QStringLiteral("/qtbase_ru.qm")))
        QSKIP("Qt's Russian translations are not installed (Debian: qttranslations5-l10n)");
    // Installed before the widgets are made, so that their texts are looked up with the translator
    // already in place.
    QVERIFY(InstallQtTranslations(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Да"));
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    // The context menu of every text field.
    QLineEdit field;
    // The caller owns this menu. Declared after the field, it is destroyed first, before its
    // parent could delete it as a child.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    QVERIFY2(entries.join(' ').contains("Копировать"), qPrintable(entries.join(' ')));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
