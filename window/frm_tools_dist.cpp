// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/frm_tools_dist.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "model/calc_record.h"
#include "model/number_text.h"
#include "window/app_info.h"
#include "window/control_table.h"
#include "window/fonts.h"
#include "window/report_box.h"
#include "window/sheet_actions.h"
#include "window/title_frame.h"

namespace {

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The icon comes in the sizes a window's title bar and task bar show, rendered ahead
// from its drawing, so that starting the program decodes small PNGs rather than parsing
// the SVG. Larger views take the larger sizes from the installed icon theme (or, on
// Windows, from the executable's icon).
QIcon WindowIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png")
                         .arg(size)
                         .arg(QLatin1String(hpd::kAppId)),
                     QSize(size, size));
    return icon;
}

// The window is a dialog to assistive technology too, not a bare widget, which screen
// readers announce as a filler.
QAccessibleInterface* DialogAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("frmToolsDist") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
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

// The arrows were drawn in 宋体, whose arrow glyphs are smaller than those of the fonts
// that stand in for it; in such a font the glyph shrinks until its ink fits the button,
// since growing the buttons would lay them over each other. Qt centres the text's line,
// not its ink. Ink and line grow in proportion with the size, so they are measured once,
// in the entry boxes' font, which is loaded already, and scaled.
QFont ArrowFont(const QPushButton* button, const QFont& measure, QFont font)
{
    const QFontMetricsF metrics(measure);
    QPainterPath outline;
    outline.addText(0, 0, measure, button->text());
    const QRectF ink = outline.boundingRect();
    // Per point of size, how far the ink reaches above and below the line's centre.
    const qreal centre = metrics.ascent() - metrics.height() / 2.0;
    const qreal above = std::max(0.0, -(centre + ink.top())) / measure.pointSizeF();
    const qreal below = std::max(0.0, centre + ink.bottom()) / measure.pointSizeF();
    // Clear of the bevel: its border and its highlight.
    const qreal room = button->height() / 2.0
        - 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const qreal reach = std::max(above, below);
    if (reach > 0.0 && reach * font.pointSizeF() > room)
        font.setPointSizeF(std::floor(room / reach * 4.0) / 4.0);
    return font;
}

// What an option button needs to show whole: its indicator, and beside it the ink of its
// text. The style's size hint adds room for a focus frame around the text, more than the
// rows of the design leave between options.
QSize OptionNeeds(const QRadioButton* option)
{
    const QStyle* style = option->style();
    const QFontMetrics metrics(option->font());
    const int indicatorWidth = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option);
    const int indicatorHeight = style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, option);
    const int spacing = style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
    const QRect ink = metrics.tightBoundingRect(option->text());
    // A pixel of room either side of the ink for the rounding of the centred text.
    return {indicatorWidth + spacing + metrics.horizontalAdvance(option->text()) + 2,
            std::max(indicatorHeight, ink.height() + 2)};
}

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
    static const bool dialogRole = [] {
        QAccessible::installFactory(DialogAccessible);
        return true;
    }();
    Q_UNUSED(dialogRole);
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
    setWindowTitle(QStringLiteral("卫生防护距离"));
    setFont(hpd::SongTi(8.25, true));
    setFixedSize(Twips(hpd::kClientWidth), Twips(hpd::kClientHeight));

    for (const hpd::ControlSpec& spec : hpd::kControls) {
        QWidget* container = spec.container.empty() ? this : Find<QWidget>(Utf8(spec.container));
        const QString text = Utf8(spec.text);
        QWidget* control = nullptr;
        switch (spec.kind) {
        case hpd::ControlKind::Frame: control = new hpd::TitleFrame(text, container); break;
        case hpd::ControlKind::Label: control = new QLabel(text, container); break;
        case hpd::ControlKind::TextBox: {
            auto* box = new QLineEdit(container);
            box->installEventFilter(this);
            control = box;
            break;
        }
        case hpd::ControlKind::ReportBox: control = new QTextEdit(container); break;
        case hpd::ControlKind::OptionButton:
            control = new QRadioButton(text, container);
            // A click must take the focus everywhere, so that the box being left is
            // checked before the click acts.
            control->setFocusPolicy(Qt::StrongFocus);
            break;
        case hpd::ControlKind::PushButton: {
            auto* button = new QPushButton(text, container);
            button->setFocusPolicy(Qt::StrongFocus);
            // Enter on an arrow presses it once per key press, in the window's key filter;
            // an auto-default button would press again at every key repeat.
            button->setAutoDefault(false);
            button->installEventFilter(this);
            control = button;
            break;
        }
        }
        control->setObjectName(Utf8(spec.name));
        control->setFont(spec.kind == hpd::ControlKind::PushButton ? hpd::SongTi(21.75, true)
                                                                    : hpd::SongTi(9, false));
    }

    for (std::size_t i = 0; i < Label1.size(); ++i)
        Label1[i] = Find<QLabel>(QStringLiteral("Label1_%1").arg(i));
    for (std::size_t i = 0; i < Text1.size(); ++i)
        Text1[i] = Find<QLineEdit>(QStringLiteral("Text1_%1").arg(i));
    for (std::size_t i = 0; i < 2; ++i) {
        Frame3[i] = Find<QGroupBox>(QStringLiteral("Frame3_%1").arg(i));
        Option1[i] = Find<QRadioButton>(QStringLiteral("Option1_%1").arg(i));
        Option2[i] = Find<QRadioButton>(QStringLiteral("Option2_%1").arg(i));
        Option3[i] = Find<QRadioButton>(QStringLiteral("Option3_%1").arg(i));
        Command1[i] = Find<QPushButton>(QStringLiteral("Command1_%1").arg(i));
    }
    Frame2 = Find<QGroupBox>(QStringLiteral("Frame2"));
    Frame4 = Find<QGroupBox>(QStringLiteral("Frame4"));
    Text4 = Find<QLineEdit>(QStringLiteral("Text4"));
    Text5 = Find<QLineEdit>(QStringLiteral("Text5"));
    Text2 = Find<QTextEdit>(QStringLiteral("Text2"));
    About = Find<QLabel>(QStringLiteral("About"));

    Command1[0]->setToolTip(QStringLiteral("由排放量计算距离"));
    Command1[1]->setToolTip(QStringLiteral("由距离计算排放量"));
    SetUpReport();
    PlaceControls();
    DescribeControls();

    // The focus runs in the order of the tab indexes; frames and labels take none.
    std::vector<const hpd::ControlSpec*> byTab;
    byTab.reserve(hpd::kControls.size());
    for (const hpd::ControlSpec& spec : hpd::kControls)
        byTab.push_back(&spec);
    std::sort(byTab.begin(), byTab.end(),
              [](const auto* a, const auto* b) { return a->tab < b->tab; });
    QWidget* previous = nullptr;
    for (const hpd::ControlSpec* spec : byTab) {
        auto* control = Find<QWidget>(Utf8(spec->name));
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }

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

    sheet_ = new hpd::SheetActions(this, Text2, {Text1[0], Text1[1], Text1[2], Text4, Text5});

    Text1[0]->setFocus();
}

template <typename T>
T* frmToolsDist::Find(const QString& name) const
{
    auto* control = findChild<T*>(name);
    Q_ASSERT(control);
    return control;
}

void frmToolsDist::PlaceControls()
{
    for (const hpd::ControlSpec& spec : hpd::kControls) {
        auto* control = Find<QWidget>(Utf8(spec.name));
        QRect place(Twips(spec.left), Twips(spec.top), Twips(spec.width), Twips(spec.height));
        if (spec.kind == hpd::ControlKind::OptionButton) {
            // Drawn for 宋体's small glyphs, some options are too small for the stand-in
            // font or for the style's indicator; they grow around their own centre, so
            // that they stay where they were drawn and clear of their neighbours.
            const QPoint centre = place.center();
            place.setSize(OptionNeeds(static_cast<const QRadioButton*>(control))
                              .expandedTo(place.size()));
            place.moveCenter(centre);
        } else if (spec.kind == hpd::ControlKind::Label) {
            // A label sizes itself to its text.
            control->move(place.topLeft());
            control->adjustSize();
            place = control->geometry();
        }
        control->setGeometry(place);
        if (spec.kind == hpd::ControlKind::PushButton)
            control->setFont(ArrowFont(static_cast<QPushButton*>(control), Text4->font(), control->font()));
    }
    // A label names the control on its line: it takes that control's top and height and
    // centres its text as the control does, so that the two baselines meet whatever the
    // font's line height.
    for (const hpd::ControlSpec& spec : hpd::kControls) {
        if (spec.beside.empty())
            continue;
        auto* label = Find<QLabel>(Utf8(spec.name));
        const QRect beside = Find<QWidget>(Utf8(spec.beside))->geometry();
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setGeometry(label->x(), beside.y(), label->width(), beside.height());
    }
    // The arrows overlap the report box by a pixel in the table; they stay on top.
    Command1[0]->raise();
    Command1[1]->raise();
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
        QTimer::singleShot(0, this, [this] { setWindowIcon(WindowIcon()); });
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
    if (!RunPendingCheck())
        return;
    // Each arrow stores what it read before computing from it, even when the
    // calculation then fails. The box's own check has passed, so the value is finite;
    // the isfinite guard keeps a stray infinity out of the state all the same.
    if (index == 0) {
        const auto emission = static_cast<float>(Read(Text4));
        if (std::isfinite(emission))
            state_.Emission = emission;
        hpd::StageTrace trace;
        const auto result = hpd::DistanceFromEmission(state_, *this, random_, emission, &trace);
        KeepDistance(hpd::Trigger::Forward, emission, result, trace);
        if (AcceptDistance(result))
            Text5->setText(Utf8(hpd::RoundedDistanceText(state_.Distance)));
    } else {
        const auto distance = static_cast<float>(Read(Text5));
        if (std::isfinite(distance))
            state_.Distance = distance;
        const auto result = hpd::EmissionFromDistance(state_, *this, distance);
        KeepEmission(distance, result);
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
    hpd::StageTrace trace;
    const auto result = hpd::DistanceFromEmission(state_, *this, random_, state_.Emission, &trace);
    KeepDistance(hpd::Trigger::Recalculation, state_.Emission, result, trace);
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
    switch (fault) {
    case hpd::FpFault::Overflow: ShowNotice(QStringLiteral("计算结果超出数值范围!")); break;
    case hpd::FpFault::InvalidOperation: ShowNotice(QStringLiteral("输入值使公式无效!")); break;
    case hpd::FpFault::DivisionByZero: ShowNotice(QStringLiteral("除数为零!")); break;
    }
}

void frmToolsDist::ShowNotice(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, kNoticeTitle, text, QMessageBox::Ok, this);
    box.setFont(hpd::SongTi(9, false));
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
    hpd::ReplaceReportText(*Text2, text);
}

void frmToolsDist::SetUpReport()
{
    // The box was drawn for five lines at the line pitch of 宋体, whose lines are one
    // em apart; the CJK fonts that stand in for it space their lines half as much
    // again, and the last lines would fall out of the box.
    hpd::SetUpReportBox(*Text2, Twips(qRound(Text2->font().pointSizeF() * 20.0)));
    Text2->document()->setDocumentMargin(Twips(30));
    ReplaceReport("Text2");
}

void frmToolsDist::DescribeControls()
{
    // Each frame is a group named by its own title.
    for (QGroupBox* frame : {Frame2, Frame3[0], Frame3[1], Frame4})
        frame->setAccessibleName(frame->title());

    // Screen readers name an entry box by its quantity and unit in words, which read
    // better aloud than the bracketed symbols of the labels.
    struct Entry {
        QLineEdit* box;
        const char* quantity;
        const char* unit;
        const char* range;
    };
    const Entry entries[] = {
        {Text1[0], "无组织排放源面积", "平方米", "须大于0"},
        {Text1[1], "近五年平均风速", "米每秒", "须大于0"},
        {Text1[2], "环境标准浓度限值", "毫克每立方米", "须大于0"},
        {Text4, "无组织排放量", "千克每小时", "须大于0.00001，不超过10000"},
        {Text5, "卫生防护距离", "米", "须大于0"},
    };
    for (const Entry& e : entries) {
        e.box->setAccessibleName(QString::fromUtf8(e.quantity) + QStringLiteral("，")
                                 + QString::fromUtf8(e.unit));
        e.box->setAccessibleDescription(QStringLiteral("单位为") + QString::fromUtf8(e.unit)
                                        + QStringLiteral("，") + QString::fromUtf8(e.range));
    }
    for (std::size_t i = 0; i < Text1.size(); ++i)
        Label1[i]->setBuddy(Text1[i]);
    Label1[3]->setBuddy(Text4);
    Label1[4]->setBuddy(Text5);

    // 有 and 无 answer the question on their line.
    QString question = Label1[5]->text();
    if (question.endsWith(QLatin1Char(':')))
        question.chop(1);
    for (QRadioButton* option : Option1)
        option->setAccessibleDescription(question);

    // The arrows are named by what they do; their visible text stays the arrow.
    for (QPushButton* arrow : Command1)
        arrow->setAccessibleName(arrow->toolTip());

    Text2->setAccessibleName(QStringLiteral("系数取值"));
}
