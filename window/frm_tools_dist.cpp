// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/frm_tools_dist.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVersionNumber>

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

frmToolsDist::frmToolsDist(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmToolsDist"));
    BuildControls();
    Load();
}

frmToolsDist::~frmToolsDist() = default;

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
    // The rendered sizes rather than the drawing: Qt reads PNG by itself everywhere,
    // while SVG needs the Qt SVG module, which the Windows build does not carry.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/io.github.hpdcalc.hpdcalc.png")
                         .arg(size));
    }
    setWindowIcon(icon);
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
        // Enter in a box must not press an arrow: only a click or Space does.
        Command1[i]->setAutoDefault(false);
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
    // A refusal here does not stop the class change: the recalculation works on the
    // stored values, which the refusal left as they were.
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
    while (!pendingChecks_.empty()) {
        const Box box = pendingChecks_.front();
        pendingChecks_.erase(pendingChecks_.begin());
        bool accepted = true;
        switch (box) {
        case Box::Area: accepted = Text1_LostFocus(0); break;
        case Box::Wind: accepted = Text1_LostFocus(1); break;
        case Box::Limit: accepted = Text1_LostFocus(2); break;
        case Box::Emission: accepted = Text4_LostFocus(); break;
        case Box::Distance: accepted = Text5_LostFocus(); break;
        }
        if (!accepted)
            return false;
    }
    return true;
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
    pendingChecks_.push_back(*box);
    if (pendingChecks_.size() == 1)
        QTimer::singleShot(0, this, [this] { RunPendingCheck(); });
    return false;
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
