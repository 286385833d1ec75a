// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The calculator and the project table's module as the program loads it, from the build
// tree: the table opens, takes the calculator's row and a project file, and asks about
// its changes when the calculator closes, all through the module; and a module that
// cannot be loaded is said once, while the calculator goes on.
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "report/terms.h"
#include "user_input.h"
#include "window_test_support.h"

namespace {

QTableView* RowsOf(QWidget* table)
{
    return table ? table->findChild<QTableView*>(QStringLiteral("projectRows")) : nullptr;
}

QStringList RowTexts(const QAbstractItemModel& model, int row)
{
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.index(row, column).data(Qt::DisplayRole).toString();
    return texts;
}

} // namespace

class ProjectLinkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ctrl+T opens the table, and again brings the same one; Ctrl+Shift+A adds the
    // calculator's boxes as its row (area 1000, wind 3, limit 0.15, emission 10 at the
    // start); an unsaved table is asked about when the calculator closes, and staying
    // keeps both windows.
    void the_table_comes_from_the_module_and_takes_the_calculators_row()
    {
        hpd::test::WindowUnderTest calculator;
        MessageWatcher& watcher = calculator.watcher();
        QVERIFY(calculator.Open());
        hpd::ProjectLink* link = calculator.link();
        QVERIFY(!link->OpenedTable());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        QPointer<QWidget> table = link->OpenedTable();
        QVERIFY(table);
        QCOMPARE(table->objectName(), QStringLiteral("projectWindow"));
        QVERIFY(QTest::qWaitForWindowActive(table));
        calculator.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator.window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(link->OpenedTable(), table.data());

        calculator.window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(calculator.window()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A,
                        Qt::ControlModifier | Qt::ShiftModifier);
        const QAbstractItemModel* rows = RowsOf(table)->model();
        QCOMPARE(rows->rowCount(), 1);
        const QStringList texts = RowTexts(*rows, 0);
        for (const char* text : {"1000", "3", "0.15", "10"})
            QVERIFY2(texts.contains(QString::fromLatin1(text)), qPrintable(texts.join(u'|')));
        QVERIFY(table->isWindowModified());

        watcher.AnswerNextWith(QMessageBox::Cancel);
        QVERIFY(!calculator.window()->close());
        QCOMPARE(watcher.Take().size(), 1);
        QVERIFY(calculator.window()->isVisible());
        QVERIFY(table && table->isVisible());
        watcher.AnswerNextWith(QMessageBox::Discard);
        QVERIFY(calculator.window()->close());
        QCOMPARE(watcher.Take().size(), 1);
        QTRY_VERIFY(!table);
        QVERIFY(calculator.Close());
    }

    // A project file opens in the module's table: in a new one beside the calculator,
    // and in the one already open.
    void a_project_file_opens_in_the_modules_table_data()
    {
        QTest::addColumn<bool>("openFirst");
        QTest::newRow("no table yet") << false;
        QTest::newRow("a table open") << true;
    }

    void a_project_file_opens_in_the_modules_table()
    {
        QFETCH(bool, openFirst);
        QFile file(QStringLiteral(HPDCALC_EXAMPLE_PROJECT));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject example = QJsonDocument::fromJson(file.readAll()).object();
        const QString name = example[QStringLiteral("info")][QStringLiteral("name")].toString();
        const auto rowCount = static_cast<int>(example[QStringLiteral("rows")].toArray().size());
        QVERIFY(rowCount > 0);

        hpd::test::WindowUnderTest calculator;
        QVERIFY(calculator.Open());
        hpd::ProjectLink* link = calculator.link();
        QWidget* opened = openFirst ? link->Table() : nullptr;
        QVERIFY(link->OpenFile(QStringLiteral(HPDCALC_EXAMPLE_PROJECT)));
        QWidget* table = link->OpenedTable();
        QVERIFY(table);
        if (openFirst)
            QCOMPARE(table, opened);
        QCOMPARE(RowsOf(table)->model()->rowCount(), rowCount);
        QVERIFY2(table->windowTitle().startsWith(name), qPrintable(table->windowTitle()));
        QVERIFY(calculator.Close());
    }

    // A module missing, a file that is no library, and a library that is another plugin
    // (one of Qt's own): the first try to open the table says so once, over the
    // calculator, with the file and the reason; the table's actions are off from then,
    // and the calculator computes as before.
    void a_module_that_cannot_be_loaded_is_said_once_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("not a library") << QStringLiteral("garbage");
        QTest::newRow("another plugin") << QStringLiteral("plugin");
    }

    void a_module_that_cannot_be_loaded_is_said_once()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QString path = folder.filePath(QStringLiteral("hpdcalc-table.so"));
        if (kind == QLatin1String("garbage")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a library\n");
        } else if (kind == QLatin1String("plugin")) {
#ifdef Q_OS_WIN
            const QString gif = QStringLiteral("/imageformats/qgif.dll");
#else
            const QString gif = QStringLiteral("/imageformats/libqgif.so");
#endif
            path = QLibraryInfo::path(QLibraryInfo::PluginsPath) + gif;
            if (!QFile::exists(path))
                QSKIP("Qt's GIF plugin is not installed");
        }
        QString reason = hpd::NotTableModuleText();
        if (kind != QLatin1String("plugin")) {
            QPluginLoader loader(path);
            QVERIFY(!loader.load());
            reason = loader.errorString();
        }

        hpd::test::WindowUnderTest calculator;
        MessageWatcher& watcher = calculator.watcher();
        QVERIFY(calculator.Open(path));
        frmToolsDist* window = calculator.window();
        hpd::ProjectLink* link = calculator.link();
        QVERIFY(link->OpenAction()->isEnabled() && link->AddAction()->isEnabled());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        const auto boxes = watcher.Take();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Warning);
        QCOMPARE(boxes[0].title, window->windowTitle());
        QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(reason), qPrintable(boxes[0].text));
        QVERIFY(!link->OpenedTable());
        QVERIFY(!link->OpenAction()->isEnabled() && !link->AddAction()->isEnabled());

        // Said once: neither shortcut nor a file asks again, and no table opens. The
        // focus comes back to the calculator from the closed box in its own time.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!link->OpenFile(QStringLiteral(HPDCALC_EXAMPLE_PROJECT)));
        QVERIFY(!link->Table());
        QTest::qWait(100);
        QVERIFY(watcher.Take().isEmpty());
        QVERIFY(!link->OpenedTable());

        // The calculator computes on: emission 2 in place of 10 gives another distance,
        // and closing it asks nothing.
        const QString before = calculator.Box(QStringLiteral("Text5"))->text();
        QVERIFY(hpd::test::TypeInto(calculator.Box(QStringLiteral("Text4")), QStringLiteral("2")));
        calculator.Control<QPushButton>(QStringLiteral("Command1_0"))->click();
        QTRY_VERIFY(calculator.Box(QStringLiteral("Text5"))->text() != before);
        QVERIFY(!calculator.Box(QStringLiteral("Text5"))->text().isEmpty());
        QVERIFY(window->close());
        QVERIFY(calculator.Close());
    }
};

QTEST_MAIN(ProjectLinkTest)
#include "tst_project_link.moc"
