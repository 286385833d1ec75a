// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The policy "a box's check runs before the next input takes effect", on a small form
// of its own: three boxes and a button, whose check refuses the text "bad". Keys go
// through the application as Qt delivers them; presses and releases come from the X
// server by xdotool, with the event loop running between them.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "tests/window/message_watcher.h"
#include "tests/window/user_input.h"
#include "window/focus_check.h"

namespace {

class Form : public QWidget {
public:
    Form()
    {
        auto* layout = new QVBoxLayout(this);
        for (const char* name : {"a", "b", "c"}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QLatin1String(name));
            layout->addWidget(box);
        }
        button = new QPushButton(QStringLiteral("button"), this);
        button->setObjectName(QStringLiteral("button"));
        layout->addWidget(button);
        a = findChild<QLineEdit*>(QStringLiteral("a"));
        b = findChild<QLineEdit*>(QStringLiteral("b"));
        c = findChild<QLineEdit*>(QStringLiteral("c"));

        policy = new hpd::FocusCheck(
            this,
            [this](QLineEdit* box) {
                // What the form looked like when the check ran: which box, with what in
                // the next box, and where the focus was.
                log << QStringLiteral("check %1 (b=%2)").arg(box->objectName(), b->text());
                if (box->text() != QLatin1String("bad"))
                    return true;
                policy->Refuse(box);
                return false;
            },
            [this](const QString& text) {
                QMessageBox notice(QMessageBox::NoIcon, QStringLiteral("注意"), text,
                                   QMessageBox::Ok, this);
                notice.exec();
            });
        for (QLineEdit* box : {a, b, c})
            policy->WatchBox(box);
        policy->GateButton(button);
        connect(button, &QPushButton::clicked, this, [this] { log << QStringLiteral("click"); });
        resize(300, 200);
    }

    QLineEdit* a = nullptr;
    QLineEdit* b = nullptr;
    QLineEdit* c = nullptr;
    QPushButton* button = nullptr;
    hpd::FocusCheck* policy = nullptr;
    QStringList log;
};

} // namespace

class FocusCheckTest : public QObject {
    Q_OBJECT

private:
    // Shows the form with the focus in box a holding text.
    bool Open(const QString& text)
    {
        form_ = std::make_unique<Form>();
        form_->a->setText(text);
        form_->show();
        if (!QTest::qWaitForWindowActive(form_.get()))
            return false;
        form_->a->setFocus(Qt::OtherFocusReason);
        return QTest::qWaitFor([this] { return form_->a->hasFocus(); });
    }

    static void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    MessageWatcher watcher_;
    std::unique_ptr<Form> form_;

private Q_SLOTS:
    void cleanup()
    {
        form_.reset();
        QTest::qWait(20);
        watcher_.Take();
    }

    void check_runs_once_the_event_loop_runs_after_tab()
    {
        QVERIFY(Open(QStringLiteral("1")));
        Tab();
        QCOMPARE(QApplication::focusWidget(), form_->b);
        // Not inside the focus change: the check waits for the event loop.
        QVERIFY(form_->log.isEmpty());
        QTRY_COMPARE(form_->log, QStringList{"check a (b=)"});
        QTest::qWait(50);
        QCOMPARE(form_->log.size(), 1);
        QVERIFY(!form_->policy->Pending());
    }

    void check_runs_before_the_next_key_acts()
    {
        QVERIFY(Open(QStringLiteral("1")));
        // Tab and a key typed into the next box before the event loop runs: the check
        // of the box left runs before the key reaches the next box.
        Tab();
        QTest::keyClicks(form_->b, QStringLiteral("x"));
        QCOMPARE(form_->log, QStringList{"check a (b=)"});
        QCOMPARE(form_->b->text(), QStringLiteral("x"));
    }

    void refusal_answers_the_next_key_and_gives_the_focus_back()
    {
        QVERIFY(Open(QStringLiteral("bad")));
        QSignalSpy beeps(form_->policy, &hpd::FocusCheck::beeped);
        Tab();
        // The second Tab comes before the event loop has run the check: the check runs
        // first, refuses, and the key goes no further.
        Tab();
        QCOMPARE(QApplication::focusWidget(), form_->a);
        QCOMPARE(form_->log, QStringList{"check a (b=)"});
        QCOMPARE(beeps.size(), 1);
        QCOMPARE(form_->a->selectedText(), QStringLiteral("bad"));
        const auto notices = watcher_.Take();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].text, QStringLiteral("无效!"));
        QCOMPARE(notices[0].title, QStringLiteral("注意"));
        // The focus given back, and the box it was taken from, set off no further check.
        QTest::qWait(100);
        QCOMPARE(form_->log.size(), 1);
        QVERIFY(!form_->policy->Pending());
    }

    void refusal_drops_the_checks_queued_behind_it()
    {
        QVERIFY(Open(QStringLiteral("bad")));
        form_->b->setText(QStringLiteral("2"));
        // Two boxes left before the event loop runs: a, then b.
        QTest::mouseClick(form_->b, Qt::LeftButton);
        QTest::mouseClick(form_->c, Qt::LeftButton);
        QVERIFY(form_->log.isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), form_->a);
        QTest::qWait(100);
        // b's check never runs: its leaving came after the refused entry.
        QCOMPARE(form_->log, QStringList{"check a (b=2)"});
        QCOMPARE(watcher_.Take().size(), 1);
        // Typing on in the refused box checks nothing until it is left again.
        QTest::keyClicks(form_->a, QStringLiteral("1"));
        QTest::qWait(50);
        QCOMPARE(form_->log.size(), 1);
        Tab();
        QTRY_COMPARE(form_->log.size(), 2);
        QCOMPARE(form_->log.last(), QStringLiteral("check a (b=2)"));
        QVERIFY(watcher_.Idle());
    }

    void focus_that_leaves_the_window_runs_no_check()
    {
        QVERIFY(Open(QStringLiteral("bad")));
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::qWait(50);
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        QTRY_COMPARE(QApplication::focusWidget(), form_->a);
        QTest::qWait(50);
        QVERIFY(form_->log.isEmpty());
        QVERIFY(watcher_.Idle());
    }

    void press_waits_for_its_release_and_the_check_runs_before_the_click_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("accepted") << "1" << QStringList{"check a (b=)", "click"};
        QTest::newRow("refused") << "bad" << QStringList{"check a (b=)"};
    }
    void press_waits_for_its_release_and_the_check_runs_before_the_click()
    {
        if (!hpd::test::CanSendServerInput())
            QSKIP(hpd::test::kNoServerInput);
        QFETCH(QString, text);
        QFETCH(QStringList, log);
        QVERIFY(Open(text));
        QVERIFY(hpd::test::PressOn(form_->button));
        QTRY_VERIFY(form_->button->isDown());
        QTest::qWait(300);
        // The press took the focus, but the check waits for the release.
        QVERIFY(form_->log.isEmpty());
        QVERIFY(watcher_.Idle());
        QVERIFY(hpd::test::ReleaseButton());
        QTRY_COMPARE(form_->log, log);
        QTest::qWait(100);
        QCOMPARE(form_->log, log);
        QVERIFY(!form_->button->isDown());
        QCOMPARE(watcher_.Take().size(), text == QLatin1String("bad") ? 1 : 0);
    }

    void press_dragged_off_the_button_runs_the_check_and_clicks_nothing()
    {
        if (!hpd::test::CanSendServerInput())
            QSKIP(hpd::test::kNoServerInput);
        QVERIFY(Open(QStringLiteral("1")));
        QVERIFY(hpd::test::PressOn(form_->button));
        QTRY_VERIFY(form_->button->isDown());
        const QPoint off = form_->c->mapToGlobal(form_->c->rect().center());
        QVERIFY(hpd::test::Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                    QString::number(off.x()), QString::number(off.y())}));
        QTRY_VERIFY(!form_->button->isDown());
        QVERIFY(hpd::test::ReleaseButton());
        QTRY_COMPARE(form_->log, QStringList{"check a (b=)"});
        QTest::qWait(100);
        QCOMPARE(form_->log, QStringList{"check a (b=)"});
    }
};

QTEST_MAIN(FocusCheckTest)
#include "tst_focus_check.moc"
