// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The texts Qt itself adds (message box buttons, the boxes' context menus) are Chinese
// once the application is set up, whatever the locale the test runs under.
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

#include "tests/window/window_test_support.h"
#include "window/app_info.h"

namespace {

// One Han character is enough, so "撤销(&U)" passes despite its Latin mnemonic, while an empty text
// gives false.
bool HasHan(const QString& text)
{
    for (const QChar ch : text)
        if (ch.script() == QChar::Script_Han)
            return true;
    return false;
}

// The menu's entries without their shortcuts, "撤销(&U)\tCtrl+Z" as "撤销(&U)".
QStringList Entries(const QMenu& menu)
{
    QStringList entries;
    // Separators are left out because they normally carry no text, which HasHan would reject as
    // untranslated.
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            entries << action->text().section(QLatin1Char('\t'), 0, 0);
    return entries;
}

// The box is never shown: its constructor already creates the OK button, with the text the
// translators installed at that moment give it. Each call builds a new box, so calls before and
// after the set-up can differ.
QString OkText()
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("注意"), QStringLiteral("无效!"),
                    QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and installed translators stay with the
// application, so the order here matters.
class ChineseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs first, before any catalogue is installed.
    void a_missing_catalogue_is_no_error()
    {
        const QTemporaryDir empty;
        QVERIFY(empty.isValid());
        QCOMPARE(hpd::InstallQtTranslations({empty.path(), empty.path() + QStringLiteral("/none")}),
                 nullptr);
        QVERIFY2(!HasHan(OkText()), qPrintable(OkText()));
    }

    void message_box_button_reads_queding()
    {
        // The tests below do not repeat this call; they rely on it having run here.
        hpd::SetUpApplication();
        QCOMPARE(OkText(), QStringLiteral("确定"));
    }

    // The refusal's own box, as the window shows it.
    void refusal_box_button_reads_queding()
    {
        frmToolsDist window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList seen;
        // A modal box holds its caller in a nested event loop, so the answer has to come from a
        // timer that is already running when the box opens.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Texts are gathered before the click closes the box. A second box or button would add
            // another entry and fail the exact comparison at the end.
            for (const QAbstractButton* button : box->buttons())
                seen << button->text();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(5);
        auto* wind = window.findChild<QLineEdit*>(QStringLiteral("Text1_1"));
        QTest::mouseClick(wind, Qt::LeftButton);
        QTRY_VERIFY(wind->hasFocus());
        // Selecting everything makes "abc" replace the old entry instead of adding to it.
        QTest::keyClick(wind, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(wind, QStringLiteral("abc"));
        QTest::keyClick(wind, Qt::Key_Tab);
        QTRY_COMPARE(seen, QStringList{QStringLiteral("确定")});
    }

    void context_menus_of_the_boxes_are_chinese_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("area box") << "Text1_0";
        QTest::newRow("emission box") << "Text4";
        QTest::newRow("report box") << "Text2";
    }
    void context_menus_of_the_boxes_are_chinese()
    {
        QFETCH(QString, box);
        hpd::test::WindowUnderTest ui;
        QVERIFY(ui.Open());
        std::unique_ptr<QMenu> menu;
        if (auto* edit = qobject_cast<QLineEdit*>(ui.Control<QWidget>(box)))
            menu.reset(edit->createStandardContextMenu());
        else
            menu.reset(ui.Control<QTextEdit>(box)->createStandardContextMenu());
        const QStringList entries = Entries(*menu);
        // Without this, an empty menu would pass the loop below unchecked.
        QVERIFY(entries.size() >= 2);
        for (const QString& entry : entries)
            QVERIFY2(HasHan(entry), qPrintable(entry));
        // The menu may be a child of its box, so it is deleted while the box still exists;
        // otherwise both the parent and the pointer could delete it.
        menu.reset();
        QVERIFY(ui.Close());
    }
};

QTEST_MAIN(ChineseTest)
#include "tst_chinese.moc"
