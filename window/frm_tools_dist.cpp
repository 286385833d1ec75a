// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/frm_tools_dist.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/number_text.h"

namespace {

// The layout is drawn in "宋体"; where that font is missing (any Linux desktop) the
// CJK serif and sans fonts of common distributions stand in, so that no Chinese
// text falls back to boxes.
QFont SongTi(qreal points, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"),
                      QStringLiteral("NSimSun"), QStringLiteral("Noto Serif CJK SC"),
                      QStringLiteral("Source Han Serif SC"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Source Han Sans SC"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("AR PL UMing CN")});
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    // Set explicitly even when false: an unset weight would inherit the window's bold.
    font.setBold(bold);
    return font;
}

QString Utf8(const std::string& text)
{
    return QString::fromStdString(text);
}

double Read(const QLineEdit* box)
{
    return hpd::ReadNumber(box->text().toStdString());
}

// A value the calculation can divide by and raise to powers: a float that neither
// overflowed to infinity nor underflowed to zero when the read double was stored.
bool Storable(float value)
{
    return std::isfinite(value) && value != 0.0f;
}

// The whole text, selection start 0 and length the text's length.
void SelectWholeText(QLineEdit* box)
{
    box->setSelection(0, static_cast<int>(box->text().size()));
}

const QString kNoticeTitle = QStringLiteral("注意");

} // namespace

// Sees every input event of the application while checks are queued, before any
// widget does, so that the checks run before the next key or click acts.
class frmToolsDist::InputWatch final : public QObject {
public:
    explicit InputWatch(frmToolsDist* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return window_->BeforeInput(watched, event);
    }

private:
    frmToolsDist* window_;
};

frmToolsDist::frmToolsDist(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmToolsDist"));
    inputWatch_ = new InputWatch(this);
    BuildControls();
    Load();
}

frmToolsDist::~frmToolsDist()
{
    if (watchingInput_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(inputWatch_);
}

int frmToolsDist::Twips(int twips) const
{
    const QScreen* s = screen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

void frmToolsDist::BuildControls()
{
    const auto place = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
    };
    const auto label = [this](QWidget* container, int index, const QString& text, int left,
                              int top) {
        auto* l = new QLabel(text, container);
        l->setObjectName(QStringLiteral("Label1_%1").arg(index));
        l->setFont(SongTi(9, false));
        l->move(Twips(left), Twips(top));
        l->adjustSize();
        Label1[static_cast<std::size_t>(index)] = l;
    };
    const auto entry = [&](QWidget* container, const QString& name, int left, int top, int width,
                           int height) {
        auto* box = new QLineEdit(container);
        box->setObjectName(name);
        box->setFont(SongTi(9, false));
        place(box, left, top, width, height);
        box->installEventFilter(this);
        return box;
    };
    const auto option = [&](QWidget* container, const QString& name, const QString& text,
                            int left, int top, int width, int height) {
        auto* button = new QRadioButton(text, container);
        button->setObjectName(name);
        button->setFont(SongTi(9, false));
        // A click must take the focus everywhere, so that the box being left is
        // checked before the click acts.
        button->setFocusPolicy(Qt::StrongFocus);
        place(button, left, top, width, height);
        return button;
    };
    const auto frame = [&](QWidget* container, const QString& name, const QString& text, int left,
                           int top, int width, int height) {
        auto* box = new QGroupBox(text, container);
        box->setObjectName(name);
        box->setFont(SongTi(9, false));
        place(box, left, top, width, height);
        return box;
    };

    setWindowTitle(QStringLiteral("卫生防护距离"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/io.github.hpdcalc.hpdcalc.svg")));
    setFont(SongTi(8.25, true));
    setFixedSize(Twips(7470), Twips(6030));

    Frame2 = frame(this, QStringLiteral("Frame2"), QStringLiteral("污染源参数"), 1440, 60, 4485,
                   3015);
    label(Frame2, 0, QStringLiteral("无组织排放源面积 [  m^2 ]:"), 210, 330);
    label(Frame2, 1, QStringLiteral("近五年平均风速   [  m/s ]:"), 210, 600);
    label(Frame2, 2, QStringLiteral("环境标准浓度限值 [mg/m^3]:"), 210, 870);
    Text1[0] = entry(Frame2, QStringLiteral("Text1_0"), 2850, 300, 735, 270);
    Text1[1] = entry(Frame2, QStringLiteral("Text1_1"), 2850, 540, 735, 270);
    Text1[2] = entry(Frame2, QStringLiteral("Text1_2"), 2850, 780, 735, 270);
    label(Frame2, 5, QStringLiteral("排放同种有害气体的排气筒:"), 210, 1200);
    Option1[0] = option(Frame2, QStringLiteral("Option1_0"), QStringLiteral("有"), 2850, 1230,
                        465, 165);
    Option1[1] = option(Frame2, QStringLiteral("Option1_1"), QStringLiteral("无"), 2850, 1470,
                        495, 195);

    Frame3[1] = frame(Frame2, QStringLiteral("Frame3_1"),
                      QStringLiteral("无组织排放的有害物容许浓度"), 240, 1830, 3465, 915);
    Option3[0] = option(Frame3[1], QStringLiteral("Option3_0"),
                        QStringLiteral("按急性反应指标确定"), 690, 270, 1965, 240);
    Option3[1] = option(Frame3[1], QStringLiteral("Option3_1"),
                        QStringLiteral("按慢性反应指标确定"), 690, 510, 1935, 240);
    Frame3[0] = frame(Frame2, QStringLiteral("Frame3_0"), QStringLiteral("排气筒的污染物排放量"),
                      240, 1830, 3465, 945);
    Option2[0] = option(Frame3[0], QStringLiteral("Option2_0"), QStringLiteral("大于允许的1/3"),
                        660, 270, 1815, 240);
    Option2[1] = option(Frame3[0], QStringLiteral("Option2_1"), QStringLiteral("小于允许的1/3"),
                        660, 540, 1815, 240);

    Frame4 = frame(this, QStringLiteral("Frame4"), QStringLiteral("排放量与防护距离"), 1440, 3180,
                   4485, 2295);
    label(Frame4, 3, QStringLiteral("无组织排放量[ kg/hr]"), 180, 420);
    label(Frame4, 4, QStringLiteral("卫生防护距离[ m ]"), 2520, 420);
    Text4 = entry(Frame4, QStringLiteral("Text4"), 240, 840, 1455, 270);
    Command1[0] = new QPushButton(QStringLiteral("→"), Frame4);
    Command1[1] = new QPushButton(QStringLiteral("←"), Frame4);
    Command1[0]->setToolTip(QStringLiteral("由排放量计算距离"));
    Command1[1]->setToolTip(QStringLiteral("由距离计算排放量"));
    for (std::size_t i = 0; i < Command1.size(); ++i) {
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setFont(SongTi(21.75, true));
        Command1[i]->setFocusPolicy(Qt::StrongFocus);
        // Enter on an arrow presses it once per key press, in the window's key filter;
        // an auto-default button would press again at every key repeat.
        Command1[i]->setAutoDefault(false);
        Command1[i]->installEventFilter(this);
    }
    place(Command1[0], 1740, 780, 795, 195);
    place(Command1[1], 1740, 1020, 795, 195);
    Text5 = entry(Frame4, QStringLiteral("Text5"), 2580, 840, 1575, 270);

    Text2 = new QTextEdit(Frame4);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setFont(SongTi(9, false));
    Text2->setReadOnly(true);
    Text2->setAcceptRichText(false);
    Text2->setTabChangesFocus(true);
    Text2->setLineWrapMode(QTextEdit::NoWrap);
    Text2->document()->setDocumentMargin(Twips(30));
    ReplaceReport("Text2");
    Text2->setAccessibleName(QStringLiteral("系数取值"));
    place(Text2, 240, 1200, 3915, 1035);

    About = new QLabel(this);
    About->setObjectName(QStringLiteral("About"));
    About->setFont(SongTi(9, false));
    About->move(Twips(960), Twips(5760));

    // Screen readers name each entry box by the label in front of it.
    const auto accessibleName = [](const QLabel* l) {
        QString name = l->text().simplified();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        return name;
    };
    for (std::size_t i = 0; i < Text1.size(); ++i)
        Text1[i]->setAccessibleName(accessibleName(Label1[i]));
    Text4->setAccessibleName(accessibleName(Label1[3]));
    Text5->setAccessibleName(accessibleName(Label1[4]));

    // The focus runs in the order of the tab indexes; frames and labels take none.
    const QList<QWidget*> tabOrder{Text1[0], Text1[1],    Text1[2],    Option1[0], Option1[1],
                                   Option3[0], Option3[1], Option2[0], Option2[1], Text4,
                                   Text5,      Command1[0], Command1[1], Text2};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    Option1[0]->setChecked(true);
    Option2[0]->setChecked(true);
    Option3[0]->setChecked(true);

    // One group per container: choosing an option clears its partner. A handler runs
    // when a member becomes chosen, by a click or by the arrow keys.
    const auto group = [this](const std::array<QRadioButton*, 2>& members, auto handler) {
        auto* g = new QButtonGroup(this);
        for (std::size_t i = 0; i < members.size(); ++i)
            g->addButton(members[i], static_cast<int>(i));
        connect(g, &QButtonGroup::idToggled, this, [this, handler](int id, bool checked) {
            if (checked)
                (this->*handler)(id);
        });
        return g;
    };
    option1Group_ = group(Option1, &frmToolsDist::Option1_Click);
    option2Group_ = group(Option2, &frmToolsDist::Option2_Click);
    option3Group_ = group(Option3, &frmToolsDist::Option3_Click);

    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });

    Text1[0]->setFocus();
}

void frmToolsDist::Load()
{
    const QVersionNumber version =
        QVersionNumber::fromString(QCoreApplication::applicationVersion());
    About->setText(QStringLiteral("hpdcalc 项目 2026年12月,") + QStringLiteral("  Ver ")
                   + QStringLiteral("%1.%2.%3")
                         .arg(version.majorVersion())
                         .arg(version.minorVersion())
                         .arg(version.microVersion()));
    QPalette palette = About->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    About->setPalette(palette);
    About->adjustSize();
    // Before the window is first shown its frame is not known yet, so its outer
    // width is its client width and the line is centred on the client area.
    About->move((frameGeometry().width() - About->width()) / 2, About->y());

    Frame3[0]->show();
    Frame3[1]->hide();

    Text1[0]->setText(Utf8(hpd::NumberText(1000.0f)));
    Text1[1]->setText(Utf8(hpd::NumberText(3.0f)));
    Text1[2]->setText(Utf8(hpd::NumberText(0.15f)));
    Text4->setText(Utf8(hpd::NumberText(10.0f)));
    // The area box opens focused with its text selected, also on a desktop that
    // never activates the window and so never sends it the focus.
    SelectWholeText(Text1[0]);
}

void frmToolsDist::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !activated_)
        RunFirstActivation();
}

void frmToolsDist::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Under focus-stealing prevention, or with no window manager, the window may
    // never become active; it must open with its result all the same.
    if (!activated_)
        QTimer::singleShot(0, this, [this] {
            if (!activated_)
                RunFirstActivation();
        });
}

void frmToolsDist::RunFirstActivation()
{
    activated_ = true;
    Activate();
}

void frmToolsDist::Activate()
{
    state_.Radius = hpd::RadiusFromArea(Read(Text1[0]));
    state_.WindSpeed = static_cast<float>(Read(Text1[1]));
    state_.StdLimit = static_cast<float>(Read(Text1[2]));
    state_.Emission = static_cast<float>(Read(Text4));
    const auto result = hpd::DistanceFromEmission(state_, *this, random_, state_.Emission);
    if (AcceptDistance(result))
        Text5->setText(Utf8(hpd::RoundedDistanceText(state_.Distance)));
}

void frmToolsDist::Command1_Click(int index)
{
    // The box just left is checked first; after a refusal the arrow does nothing,
    // since it would compute from the very text that was refused.
    if (!RunPendingCheck())
        return;
    // Each arrow stores what it read before computing from it, even when the
    // calculation then fails. The box's own check has passed, so the value is finite;
    // the isfinite guard keeps a stray infinity out of the state all the same.
    if (index == 0) {
        const auto emission = static_cast<float>(Read(Text4));
        if (std::isfinite(emission))
            state_.Emission = emission;
        const auto result = hpd::DistanceFromEmission(state_, *this, random_, emission);
        if (AcceptDistance(result))
            Text5->setText(Utf8(hpd::RoundedDistanceText(state_.Distance)));
    } else {
        const auto distance = static_cast<float>(Read(Text5));
        if (std::isfinite(distance))
            state_.Distance = distance;
        const auto result = hpd::EmissionFromDistance(state_, *this, distance);
        if (result.fault) {
            ShowFault(*result.fault);
            return;
        }
        state_.Emission = result.value;
        Text4->setText(Utf8(hpd::EmissionText(state_.Emission)));
    }
}

void frmToolsDist::Option1_Click(int index)
{
    // The checks of the boxes left have run before the key or click that chose this
    // option acted, and a refusal answered that click; so nothing is queued here. Were
    // a check still queued, it would run first, and the class change would follow on
    // the stored values, which a refusal leaves as they were.
    RunPendingCheck();
    Frame3[0]->setVisible(index == 0);
    Frame3[1]->setVisible(index == 1);
    Recalculate();
}

void frmToolsDist::Option2_Click(int /*index*/)
{
    RunPendingCheck();
    Recalculate();
}

void frmToolsDist::Option3_Click(int /*index*/)
{
    RunPendingCheck();
    Recalculate();
}

void frmToolsDist::Text1_GotFocus(int index)
{
    SelectWholeText(Text1[static_cast<std::size_t>(index)]);
}

void frmToolsDist::Text4_GotFocus()
{
    SelectWholeText(Text4);
}

void frmToolsDist::Text5_GotFocus()
{
    SelectWholeText(Text5);
}

bool frmToolsDist::Text1_LostFocus(int index)
{
    QLineEdit* box = Text1[static_cast<std::size_t>(index)];
    const double v = Read(box);
    if (!(v > 0.0)) {
        Refuse(box);
        return false;
    }
    const float stored = index == 0 ? hpd::RadiusFromArea(v) : static_cast<float>(v);
    if (!Storable(stored)) {
        Refuse(box);
        return false;
    }
    switch (index) {
    case 0: state_.Radius = stored; break;
    case 1: state_.WindSpeed = stored; break;
    default: state_.StdLimit = stored; break;
    }
    Recalculate();
    return true;
}

bool frmToolsDist::Text4_LostFocus()
{
    const double v = Read(Text4);
    if (!(v > 0.00001 && v <= 10000.0)) {
        Refuse(Text4);
        return false;
    }
    return true;
}

bool frmToolsDist::Text5_LostFocus()
{
    const double v = Read(Text5);
    if (!(v > 0.0) || !Storable(static_cast<float>(v))) {
        Refuse(Text5);
        return false;
    }
    return true;
}

void frmToolsDist::Recalculate()
{
    const auto result = hpd::DistanceFromEmission(state_, *this, random_, state_.Emission);
    if (AcceptDistance(result))
        Text5->setText(Utf8(hpd::WholePartDistanceText(state_.Distance)));
}

bool frmToolsDist::AcceptDistance(const hpd::CalcResult& result)
{
    if (result.fault) {
        ShowFault(*result.fault);
        return false;
    }
    if (!result.solved) {
        // Where the search stopped is no protection distance; showing it would pass
        // it off as one.
        Text5->clear();
        ShowNotice(QStringLiteral("在搜索范围内未找到卫生防护距离!"));
        return false;
    }
    state_.Distance = result.value;
    return true;
}

void frmToolsDist::ShowFault(hpd::FpFault fault)
{
    switch (fault) {
    case hpd::FpFault::Overflow: ShowNotice(QStringLiteral("计算结果超出数值范围!")); break;
    case hpd::FpFault::InvalidOperation: ShowNotice(QStringLiteral("输入值使公式无效!")); break;
    case hpd::FpFault::DivisionByZero: ShowNotice(QStringLiteral("除数为零!")); break;
    }
}

void frmToolsDist::ShowNotice(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kNoticeTitle, text, QMessageBox::Ok, this);
    box.setFont(SongTi(9, false));
    box.exec();
}

bool frmToolsDist::RunPendingCheck()
{
    // A check's own message box runs the event loop; what it lets through must not start
    // the next check inside it.
    if (checking_)
        return true;
    checking_ = true;
    bool accepted = true;
    while (accepted && !pendingChecks_.empty()) {
        const Box box = pendingChecks_.front();
        pendingChecks_.erase(pendingChecks_.begin());
        switch (box) {
        case Box::Area: accepted = Text1_LostFocus(0); break;
        case Box::Wind: accepted = Text1_LostFocus(1); break;
        case Box::Limit: accepted = Text1_LostFocus(2); break;
        case Box::Emission: accepted = Text4_LostFocus(); break;
        case Box::Distance: accepted = Text5_LostFocus(); break;
        }
    }
    checking_ = false;
    WatchInputWhileQueued();
    return accepted;
}

void frmToolsDist::QueueCheck(Box box)
{
    pendingChecks_.push_back(box);
    WatchInputWhileQueued();
    ScheduleCheck();
}

void frmToolsDist::WatchInputWhileQueued()
{
    const bool watch = !pendingChecks_.empty();
    if (watch == watchingInput_)
        return;
    watchingInput_ = watch;
    if (watch) {
        QCoreApplication::instance()->installEventFilter(inputWatch_);
    } else {
        QCoreApplication::instance()->removeEventFilter(inputWatch_);
        awaitingRelease_ = false;
    }
}

void frmToolsDist::ScheduleCheck()
{
    if (checkScheduled_)
        return;
    checkScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        checkScheduled_ = false;
        // A held button's release runs the checks, and an open context menu's are its
        // own clicks: after it has closed, the next key or click runs them.
        if (!awaitingRelease_ && !QApplication::activePopupWidget())
            RunPendingCheck();
    });
}

bool frmToolsDist::BeforeInput(QObject* receiver, QEvent* event)
{
    // Input reaches the window's QWindow first and then the widget it is for; only the
    // widget's copy counts.
    if (checking_ || refusing_ || pendingChecks_.empty() || !receiver->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        awaitingRelease_ = true;
        return false;
    case QEvent::MouseButtonRelease:
        if (!awaitingRelease_)
            return false;
        awaitingRelease_ = false;
        if (!QApplication::activePopupWidget())
            FinishPress(receiver, *static_cast<QMouseEvent*>(event));
        return false;
    case QEvent::KeyPress:
        if (QApplication::activePopupWidget())
            return false;
        // A refusal answers the key: it goes no further.
        return !RunPendingCheck();
    default:
        return false;
    }
}

void frmToolsDist::FinishPress(QObject* receiver, const QMouseEvent& release)
{
    const std::array<QAbstractButton*, 8> buttons{Command1[0], Command1[1], Option1[0], Option1[1],
                                                  Option2[0], Option2[1], Option3[0], Option3[1]};
    const auto* const found = std::find(buttons.begin(), buttons.end(), receiver);
    if (found == buttons.end()) {
        // Released on a box or the report: the checks run once the release is done.
        ScheduleCheck();
        return;
    }
    QAbstractButton* const button = *found;
    // The release clicks the button if the press went down on it and stayed there.
    const bool clicks = release.button() == Qt::LeftButton && button->isDown();
    if (!RunPendingCheck()) {
        // The refusal answers the click, for an option as for an arrow: the user is
        // to mend the entry first, and the focus is back in its box.
        button->setDown(false);
        return;
    }
    // A notice from the recalculation took the press away from the button; the entry
    // was accepted, so the click still counts.
    if (clicks && !button->isDown())
        button->click();
}

void frmToolsDist::Refuse(QLineEdit* box)
{
    // The focus the refusal takes away from another control is no leaving of that
    // control: nothing queued behind this check runs, and no focus change until the
    // box has its focus back sets off a check.
    pendingChecks_.clear();
    refusing_ = true;
    QApplication::beep();
    Q_EMIT beeped();
    ShowNotice(QStringLiteral("无效!"));
    box->setFocus(Qt::OtherFocusReason);
    SelectWholeText(box);
    refusing_ = false;
}

QLineEdit* frmToolsDist::BoxWidget(Box box) const
{
    switch (box) {
    case Box::Area: return Text1[0];
    case Box::Wind: return Text1[1];
    case Box::Limit: return Text1[2];
    case Box::Emission: return Text4;
    case Box::Distance: return Text5;
    }
    return nullptr;
}

std::optional<frmToolsDist::Box> frmToolsDist::BoxOf(const QObject* object) const
{
    for (const Box box : {Box::Area, Box::Wind, Box::Limit, Box::Emission, Box::Distance})
        if (BoxWidget(box) == object)
            return box;
    return std::nullopt;
}

bool frmToolsDist::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress
        && EnterPressed(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    const auto box = BoxOf(watched);
    if (!box || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
        return QWidget::eventFilter(watched, event);

    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    auto* edit = BoxWidget(*box);
    if (event->type() == QEvent::FocusIn) {
        // Coming back from a context menu keeps the user's selection.
        if (reason == Qt::PopupFocusReason)
            return false;
        switch (*box) {
        case Box::Area: Text1_GotFocus(0); break;
        case Box::Wind: Text1_GotFocus(1); break;
        case Box::Limit: Text1_GotFocus(2); break;
        case Box::Emission: Text4_GotFocus(); break;
        case Box::Distance: Text5_GotFocus(); break;
        }
        // The press that focused the box goes on to place the cursor, which clears
        // the selection; select once more after it.
        if (reason == Qt::MouseFocusReason)
            QTimer::singleShot(0, edit, [this, edit] {
                if (edit->hasFocus())
                    SelectWholeText(edit);
            });
        return false;
    }

    // Focus out: check only when the focus went to another control of this window.
    if (refusing_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == edit || !isAncestorOf(next))
        return false;
    QueueCheck(*box);
    return false;
}

bool frmToolsDist::EnterPressed(QObject* watched, const QKeyEvent& key)
{
    if ((key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        || (key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    const bool arrow = watched == Command1[0] || watched == Command1[1];
    const auto box = BoxOf(watched);
    if (!arrow && !box)
        return false;
    // One press, one action, as with Space: a held key repeats nothing.
    if (key.isAutoRepeat())
        return true;
    if (arrow) {
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
    switch (*box) {
    // The box itself is not left, so it is not checked: the arrow reads it as a
    // click on the arrow does.
    case Box::Emission: Command1_Click(0); break;
    case Box::Distance: Command1_Click(1); break;
    // A parameter is done with: on to the next control, as by Tab, which checks it.
    case Box::Area:
    case Box::Wind:
    case Box::Limit: focusNextChild(); break;
    }
    return true;
}

bool frmToolsDist::focusNextPrevChild(bool next)
{
    // An option group is one stop, on its chosen option, as on Windows; the arrow keys
    // move within it.
    QWidget* from = focusWidget();
    if (!from)
        return QWidget::focusNextPrevChild(next);
    QWidget* to = from;
    do
        to = next ? to->nextInFocusChain() : to->previousInFocusChain();
    while (to != from && !IsTabStop(to));
    if (to == from)
        return false;
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool frmToolsDist::IsTabStop(const QWidget* widget) const
{
    if (!isAncestorOf(widget) || !widget->isVisibleTo(this) || !widget->isEnabled()
        || widget->focusProxy())
        return false;
    // Qt takes Tab focus from every option of a group but the one focused last, which
    // need not be the chosen one; the choice alone decides here.
    if (const auto* option = qobject_cast<const QRadioButton*>(widget))
        return option->isChecked();
    return (widget->focusPolicy() & Qt::TabFocus) != 0;
}

hpd::Selections frmToolsDist::CurrentSelections() const
{
    return hpd::Selections{
        .StackPresent = !Frame3[0]->isHidden(),
        .StackAboveThird = Option2[0]->isChecked(),
        .AcuteBasis = Option3[0]->isChecked(),
    };
}

void frmToolsDist::ReplaceReport(std::string_view text)
{
    // The report's lines end in CR LF; the box breaks lines at LF alone.
    QString report = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    report.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text2->setPlainText(report);
    // The box was drawn for five lines at the line pitch of 宋体, whose lines are one
    // em apart; the CJK fonts that stand in for it space their lines half as much
    // again, and the last lines would fall out of the box.
    QTextBlockFormat pitch;
    pitch.setLineHeight(Twips(qRound(Text2->font().pointSizeF() * 20.0)),
                        QTextBlockFormat::FixedHeight);
    QTextCursor all(Text2->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(pitch);
}
