// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/frm_tools_dist.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QVersionNumber>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "model/calc_record.h"
#include "model/number_text.h"
#include "project/utf8.h"
#include "report/terms.h"
#include "window/control_events.h"
#include "window/focus_check.h"
#include "window/fonts.h"
#include "window/form_layout.h"
#include "window/report_box.h"
#include "window/sheet_actions.h"

namespace {

using hpd::Utf8;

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
    : QWidget(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                  | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmToolsDist"));
    const hpd::FormControls c = hpd::BuildForm(this);
    Frame2 = c.Frame2;
    Frame4 = c.Frame4;
    Frame3 = c.Frame3;
    Label1 = c.Label1;
    Text1 = c.Text1;
    Text4 = c.Text4;
    Text5 = c.Text5;
    Text2 = c.Text2;
    Option1 = c.Option1;
    Option2 = c.Option2;
    Option3 = c.Option3;
    Command1 = c.Command1;
    About = c.About;
    Wire();
    Load();
}

frmToolsDist::~frmToolsDist() = default;

int frmToolsDist::Twips(int twips) const
{
    return hpd::Twips(this, twips);
}

void frmToolsDist::Wire()
{
    // The boxes' checks run before the next input acts; the clicks of the arrows and the
    // options wait for them.
    checks_ = new hpd::FocusCheck(
        this, [this](QLineEdit* box) { return LostFocus(box); },
        [this](const QString& text) { ShowNotice(text); });
    connect(checks_, &hpd::FocusCheck::beeped, this, &frmToolsDist::beeped);
    events_ = new hpd::ControlEvents(this,
                                     {.gotFocus = [this](QLineEdit* box) { GotFocus(box); },
                                      .enter = [this](QLineEdit* box) { EnterPressed(box); }});
    for (QLineEdit* box : {Text1[0], Text1[1], Text1[2], Text4, Text5}) {
        checks_->WatchBox(box);
        events_->WatchBox(box);
    }
    for (QPushButton* arrow : Command1) {
        checks_->GateButton(arrow);
        events_->WatchArrow(arrow);
    }
    for (const auto& options : {Option1, Option2, Option3})
        for (QRadioButton* option : options)
            checks_->GateButton(option);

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

    // Each arrow's connection names the box it writes, which screen readers take for
    // the box the arrow controls: "→" the distance box, "←" the emission box.
    connect(Command1[0], &QPushButton::clicked, Text5, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, Text4, [this] { Command1_Click(1); });

    sheet_ = new hpd::SheetActions(this, Text2, {Text1[0], Text1[1], Text1[2], Text4, Text5});

    Text1[0]->setFocus();
}

hpd::CalculatorInputs frmToolsDist::Inputs() const
{
    const auto& latest = sheet_->Latest();
    return {.areaText = Text1[0]->text(),
            .windText = Text1[1]->text(),
            .limitText = Text1[2]->text(),
            .emissionText = Text4->text(),
            .state = state_,
            .selections = latest ? latest->selections : hpd::Selections{},
            .area = latest ? latest->area : 0.0,
            .emissionResult =
                emissionResult_ && Text4->text() == Utf8(hpd::EmissionText(*emissionResult_))
                ? emissionResult_
                : std::nullopt};
}

bool frmToolsDist::CommitFocusedBox()
{
    // The window's focus child, which keeps its box while a menu or another window is
    // active.
    QWidget* focused = focusWidget();
    for (QLineEdit* box : {Text1[0], Text1[1], Text1[2], Text4, Text5})
        if (focused == box)
            return checks_->CheckBefore(box);
    return checks_->RunPending();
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

void frmToolsDist::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The icon follows the first frame: reading its images takes longer than drawing the
    // whole window.
    if (!iconSet_) {
        iconSet_ = true;
        QTimer::singleShot(0, this, [this] { setWindowIcon(hpd::WindowIcon()); });
    }
}

void frmToolsDist::RunFirstActivation()
{
    activated_ = true;
    Activate();
}

void frmToolsDist::Activate()
{
    area_ = Read(Text1[0]);
    state_.Radius = hpd::RadiusFromArea(Read(Text1[0]));
    state_.WindSpeed = static_cast<float>(Read(Text1[1]));
    state_.StdLimit = static_cast<float>(Read(Text1[2]));
    state_.Emission = static_cast<float>(Read(Text4));
    hpd::StageTrace trace;
    const auto result = hpd::DistanceFromEmission(state_, *this, random_, state_.Emission, &trace);
    KeepDistance(hpd::Trigger::Activation, state_.Emission, result, trace);
    if (AcceptDistance(result))
        Text5->setText(Utf8(hpd::RoundedDistanceText(state_.Distance)));
}

void frmToolsDist::Command1_Click(int index)
{
    // The box just left is checked first; after a refusal the arrow does nothing,
    // since it would compute from the very text that was refused.
    if (!checks_->RunPending())
        return;
    // Each arrow stores what it read before computing from it, even when the
    // calculation then fails. The box's own check has passed, so the value is finite;
    // the isfinite guard keeps a stray infinity out of the state all the same.
    if (index == 0) {
        const auto emission = static_cast<float>(Read(Text4));
        if (std::isfinite(emission))
            state_.Emission = emission;
        emissionResult_.reset();
        hpd::StageTrace trace;
        const auto result = hpd::DistanceFromEmission(state_, *this, random_, emission, &trace);
        KeepDistance(hpd::Trigger::Forward, emission, result, trace);
        if (AcceptDistance(result))
            Text5->setText(Utf8(hpd::RoundedDistanceText(state_.Distance)));
    } else {
        const auto distance = static_cast<float>(Read(Text5));
        if (std::isfinite(distance))
            state_.Distance = distance;
        hpd::DescribeDistance(*Text5, hpd::DistanceFrom::Entry, distance,
                              hpd::LevelStepOf(distance));
        const auto result = hpd::EmissionFromDistance(state_, *this, distance);
        KeepEmission(distance, result);
        if (result.fault) {
            ShowFault(*result.fault);
            return;
        }
        state_.Emission = result.value;
        emissionResult_ = result.value;
        Text4->setText(Utf8(hpd::EmissionText(state_.Emission)));
    }
}

void frmToolsDist::Option1_Click(int index)
{
    // The checks of the boxes left have run before the key or click that chose this
    // option acted, and a refusal answered that click; so nothing is queued here. Were
    // a check still queued, it would run first, and the class change would follow on
    // the stored values, which a refusal leaves as they were.
    checks_->RunPending();
    Frame3[0]->setVisible(index == 0);
    Frame3[1]->setVisible(index == 1);
    Recalculate();
}

void frmToolsDist::Option2_Click(int /*index*/)
{
    checks_->RunPending();
    Recalculate();
}

void frmToolsDist::Option3_Click(int /*index*/)
{
    checks_->RunPending();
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
        checks_->Refuse(box);
        return false;
    }
    const float stored = index == 0 ? hpd::RadiusFromArea(v) : static_cast<float>(v);
    if (!Storable(stored)) {
        checks_->Refuse(box);
        return false;
    }
    switch (index) {
    case 0:
        state_.Radius = stored;
        area_ = v;
        break;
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
        checks_->Refuse(Text4);
        return false;
    }
    return true;
}

bool frmToolsDist::Text5_LostFocus()
{
    const double v = Read(Text5);
    if (!(v > 0.0) || !Storable(static_cast<float>(v))) {
        checks_->Refuse(Text5);
        return false;
    }
    return true;
}

void frmToolsDist::Recalculate()
{
    hpd::StageTrace trace;
    const auto result = hpd::DistanceFromEmission(state_, *this, random_, state_.Emission, &trace);
    KeepDistance(hpd::Trigger::Recalculation, state_.Emission, result, trace);
    if (AcceptDistance(result))
        Text5->setText(Utf8(hpd::WholePartDistanceText(state_.Distance)));
}

bool frmToolsDist::AcceptDistance(const hpd::CalcResult& result)
{
    // The latest record is this calculation's: it holds the level as decided.
    hpd::DescribeDistance(*Text5, hpd::DistanceFrom::Search,
                          result.fault || !result.solved ? std::nullopt
                                                         : std::optional<float>(result.value),
                          sheet_->Latest() ? sheet_->Latest()->level : hpd::LevelStep{});
    if (result.fault) {
        ShowFault(*result.fault);
        return false;
    }
    if (!result.solved) {
        // Where the search stopped is no protection distance; showing it would pass
        // it off as one.
        Text5->clear();
        ShowNotice(Utf8(hpd::kNoRootText) + QLatin1Char('!'));
        return false;
    }
    state_.Distance = result.value;
    return true;
}

void frmToolsDist::KeepDistance(hpd::Trigger trigger, float Qc, const hpd::CalcResult& result,
                                const hpd::StageTrace& trace)
{
    sheet_->Keep(
        hpd::RecordDistance(trigger, {area_, state_}, CurrentSelections(), Qc, result, trace));
}

void frmToolsDist::KeepEmission(float L, const hpd::CalcResult& result)
{
    sheet_->Keep(hpd::RecordEmission({area_, state_}, CurrentSelections(), L, result));
}

void frmToolsDist::ShowFault(hpd::FpFault fault)
{
    ShowNotice(hpd::FaultText(fault) + QLatin1Char('!'));
}

void frmToolsDist::ShowNotice(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kNoticeTitle, text, QMessageBox::Ok, this);
    box.setFont(hpd::SongTi(9, false));
    hpd::FitTitle(box);
    box.exec();
}

void frmToolsDist::GotFocus(QLineEdit* box)
{
    if (box == Text4)
        Text4_GotFocus();
    else if (box == Text5)
        Text5_GotFocus();
    else
        for (std::size_t i = 0; i < Text1.size(); ++i)
            if (box == Text1[i])
                Text1_GotFocus(static_cast<int>(i));
}

bool frmToolsDist::LostFocus(QLineEdit* box)
{
    if (box == Text4)
        return Text4_LostFocus();
    if (box == Text5)
        return Text5_LostFocus();
    for (std::size_t i = 0; i < Text1.size(); ++i)
        if (box == Text1[i])
            return Text1_LostFocus(static_cast<int>(i));
    return true;
}

void frmToolsDist::EnterPressed(QLineEdit* box)
{
    // Enter in the emission or the distance box acts as a click on its arrow, and such
    // a click leaves the box: its check comes first, and a refusal computes nothing.
    if (box == Text4 || box == Text5) {
        if (checks_->CheckBefore(box))
            Command1_Click(box == Text4 ? 0 : 1);
        return;
    }
    // A parameter is done with: on to the next control, as by Tab, which checks it.
    focusNextChild();
}

bool frmToolsDist::focusNextPrevChild(bool next)
{
    // An option group is one stop, on its chosen option, as on Windows; the arrow keys
    // move within it.
    QWidget* from = focusWidget();
    if (!from)
        return QWidget::focusNextPrevChild(next);
    QWidget* to = hpd::NextTabStop(this, from, next);
    if (!to)
        return false;
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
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
    hpd::ReplaceReportText(*Text2, text);
}
