// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QTimer>

#include <utility>

// Closes every modal message box soon after it opens and remembers what it showed,
// so that a test waits for no human and a box it did not expect fails it at once
// instead of hanging it.
class MessageWatcher : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons standardButtons;
        qsizetype buttonCount = 0;
        // The box's own rectangle and, as the window manager framed it, its frame's.
        QRect geometry;
        QRect frame;
    };

    MessageWatcher()
    {
        connect(&timer_, &QTimer::timeout, this, [this] { CloseModalBox(); });
        timer_.start(10);
    }

    // The boxes seen since the last call, oldest first.
    QList<Seen> Take() { return std::exchange(seen_, {}); }
    // The next box that has this button is answered with it, instead of with OK or
    // its escape button.
    void AnswerNextWith(QMessageBox::StandardButton button) { answer_ = button; }
    [[nodiscard]] bool Idle() const { return seen_.isEmpty(); }

    // Leaves each box open this long before answering it, as a user who reads it does;
    // 0 answers at once.
    void AnswerAfter(int milliseconds) { answerAfter_ = milliseconds; }

private:
    void CloseModalBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || closing_ == box)
            return;
        if (open_ != box) {
            open_ = box;
            opened_.start();
        }
        if (opened_.elapsed() < answerAfter_)
            return;
        closing_ = box;
        seen_.append(Seen{box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                          box->buttons().size(), box->geometry(), box->frameGeometry()});
        if (QAbstractButton* chosen = box->button(answer_)) {
            answer_ = QMessageBox::NoButton;
            chosen->click();
        } else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    }

    QTimer timer_;
    QList<Seen> seen_;
    QPointer<QMessageBox> open_;
    QPointer<QMessageBox> closing_;
    QElapsedTimer opened_;
    int answerAfter_ = 0;
    QMessageBox::StandardButton answer_ = QMessageBox::NoButton;
};
