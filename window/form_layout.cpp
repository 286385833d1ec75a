// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/form_layout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "model/calc_record.h"
#include "model/level_step.h"
#include "model/number_text.h"
#include "project/utf8.h"
#include "report/terms.h"
#include "window/app_info.h"
#include "window/control_table.h"
#include "window/fonts.h"
#include "window/report_box.h"
#include "window/title_frame.h"

namespace hpd {

namespace {

template <typename T>
T* Find(const QWidget* window, const QString& name)
{
    auto* control = window->findChild<T*>(name);
    Q_ASSERT(control);
    return control;
}

// The window is a dialog to assistive technology too, not a bare widget, which screen
// readers announce as a filler.
QAccessibleInterface* DialogAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("frmToolsDist") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Dialog);
    return nullptr;
}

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
    const int indicatorWidth =
        style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option);
    const int indicatorHeight =
        style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, option);
    const int spacing = style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
    const QRect ink = metrics.tightBoundingRect(option->text());
    // A pixel of room either side of the ink for the rounding of the centred text.
    return {indicatorWidth + spacing + metrics.horizontalAdvance(option->text()) + 2,
            std::max(indicatorHeight, ink.height() + 2)};
}

// Drawn for 宋体's small glyphs, some options are too small for the stand-in font or for
// the style's indicator; an option grows around the centre of its place in the table, so
// that it stays where it was drawn and clear of its neighbours.
QRect Grown(const QRadioButton* option, const QRect& place)
{
    QRect grown = place;
    grown.setSize(OptionNeeds(option).expandedTo(place.size()));
    grown.moveCenter(place.center());
    return grown;
}

// Grows an option when it first shows rather than when it is built: the options of the
// class frame that starts hidden have glyphs of their own, which the window then loads
// only once that frame shows.
class GrowWhenShown final : public QObject {
public:
    GrowWhenShown(QRadioButton* option, const QRect& place) : QObject(option), place_(place)
    {
        option->setGeometry(place);
        option->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* option = static_cast<QRadioButton*>(watched);
            option->setGeometry(Grown(option, place_));
            option->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QRect place_;
};

// A label whose line of text can be put where the entry box on its line puts its own:
// QLabel centres the line in its height, to the fraction of a pixel, while a box places
// it on a whole pixel and, with its text margins, higher up.
class LineLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // The top of the text's line, in the label's pixels.
    void SetLineTop(int top)
    {
        lineTop_ = top;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!lineTop_) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        const QRect contents = contentsRect();
        const QRect line(contents.left(), *lineTop_, contents.width(), height() - *lineTop_);
        const auto across = alignment() & Qt::AlignHorizontal_Mask;
        const auto flags = static_cast<int>(
            QStyle::visualAlignment(layoutDirection(), across | Qt::AlignTop).toInt());
        style()->drawItemText(&painter, line, flags, palette(), isEnabled(), text(),
                              foregroundRole());
    }

private:
    std::optional<int> lineTop_;
};

void MakeControls(QWidget* window)
{
    for (const ControlSpec& spec : kControls) {
        QWidget* container =
            spec.container.empty() ? window : Find<QWidget>(window, Utf8(spec.container));
        const QString text = Utf8(spec.text);
        QWidget* control = nullptr;
        switch (spec.kind) {
        // A frame's title is given once the frame has its own font: set before, it would
        // be measured in the window's, which draws nothing, and load that font for it.
        case ControlKind::Frame: control = new TitleFrame(container); break;
        case ControlKind::Label:
            control =
                spec.beside.empty() ? new QLabel(text, container) : new LineLabel(text, container);
            break;
        case ControlKind::TextBox: control = new QLineEdit(container); break;
        case ControlKind::ReportBox: control = new QTextEdit(container); break;
        case ControlKind::OptionButton:
            control = new QRadioButton(text, container);
            // A click must take the focus everywhere, so that the box being left is
            // checked before the click acts.
            control->setFocusPolicy(Qt::StrongFocus);
            break;
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, container);
            button->setFocusPolicy(Qt::StrongFocus);
            // Enter on an arrow presses it once per key press, in the window's key rules;
            // an auto-default button would press again at every key repeat.
            button->setAutoDefault(false);
            control = button;
            break;
        }
        }
        control->setObjectName(Utf8(spec.name));
        control->setFont(spec.kind == ControlKind::PushButton ? SongTi(21.75, true)
                                                              : SongTi(9, false));
        if (spec.kind == ControlKind::Frame)
            static_cast<QGroupBox*>(control)->setTitle(text);
    }
}

FormControls FindControls(const QWidget* window)
{
    FormControls c;
    for (std::size_t i = 0; i < c.Label1.size(); ++i)
        c.Label1[i] = Find<QLabel>(window, QStringLiteral("Label1_%1").arg(i));
    for (std::size_t i = 0; i < c.Text1.size(); ++i)
        c.Text1[i] = Find<QLineEdit>(window, QStringLiteral("Text1_%1").arg(i));
    for (std::size_t i = 0; i < 2; ++i) {
        c.Frame3[i] = Find<QGroupBox>(window, QStringLiteral("Frame3_%1").arg(i));
        c.Option1[i] = Find<QRadioButton>(window, QStringLiteral("Option1_%1").arg(i));
        c.Option2[i] = Find<QRadioButton>(window, QStringLiteral("Option2_%1").arg(i));
        c.Option3[i] = Find<QRadioButton>(window, QStringLiteral("Option3_%1").arg(i));
        c.Command1[i] = Find<QPushButton>(window, QStringLiteral("Command1_%1").arg(i));
    }
    c.Frame2 = Find<QGroupBox>(window, QStringLiteral("Frame2"));
    c.Frame4 = Find<QGroupBox>(window, QStringLiteral("Frame4"));
    c.Text4 = Find<QLineEdit>(window, QStringLiteral("Text4"));
    c.Text5 = Find<QLineEdit>(window, QStringLiteral("Text5"));
    c.Text2 = Find<QTextEdit>(window, QStringLiteral("Text2"));
    c.About = Find<QLabel>(window, QStringLiteral("About"));
    return c;
}

void SetUpReport(const QWidget* window, QTextEdit* report)
{
    // The box was drawn for five lines at the line pitch of 宋体, whose lines are one
    // em apart; the CJK fonts that stand in for it space their lines half as much
    // again, and the last lines would fall out of the box.
    SetUpReportBox(*report, Twips(window, qRound(report->font().pointSizeF() * 20.0)));
    report->document()->setDocumentMargin(Twips(window, 30));
    ReplaceReportText(*report, "Text2");
}

// How far the part of an entry box below its top is covered by another box of the same
// container, in twips: the parameter boxes were drawn overlapping, each one's lower strip
// under the box below it.
int CoveredStrip(const ControlSpec& box)
{
    int covered = 0;
    for (const ControlSpec& below : kControls) {
        if (below.kind != ControlKind::TextBox || below.container != box.container
            || below.top <= box.top || below.top >= box.top + box.height
            || below.left >= box.left + box.width || box.left >= below.left + below.width)
            continue;
        covered = std::max(covered, box.top + box.height - below.top);
    }
    return covered;
}

// Qt centres a box's line of text, whose height the stand-in CJK fonts make large, while
// the ink of Chinese, digits and Latin letters sits low in that line; and it centres it
// in the whole box, part of which the box below may cover. Tall glyphs and descenders
// would touch the lower border or slip under the next box, the more so at larger scale
// factors. The text margins centre the ink in the part of the box that shows instead: the
// bottom margin leaves out what the covered strip takes of the text's room, and a top
// margin below zero lifts the line, the clip reaching up with it, clear of the text. The
// lift is found by placing the line as QLineEdit does, in whole pixels.
void CentreTextInk(const QWidget* window, const ControlSpec& spec)
{
    auto* box = Find<QLineEdit>(window, Utf8(spec.name));
    const QFontMetrics metrics(box->font());
    const QRectF ink = QFontMetricsF(box->font()).tightBoundingRect(QStringLiteral("卫0Egjkpqy"));
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int height = box->height();
    const int covered = Twips(window, CoveredStrip(spec));
    // The covered strip hides the lower border first, which lies outside the text's room.
    const int bottomMargin = std::max(0, covered - frame);
    // What shows of the box's inside, from its top border down to its bottom border or
    // to the box below.
    const qreal shownCentre = (frame + std::min(height - frame, height - covered)) / 2.0;
    int best = 0;
    qreal bestOff = 0.0;
    for (int lift = 0; lift <= 2 * metrics.height(); ++lift) {
        const int top = frame - lift;
        const int room = height - 2 * frame + lift - bottomMargin;
        const int baseline = top + (room - metrics.height() + 1) / 2 + metrics.ascent();
        const qreal off = std::abs(baseline + (ink.top() + ink.bottom()) / 2.0 - shownCentre);
        if (lift == 0 || off < bestOff) {
            best = lift;
            bestOff = off;
        }
    }
    box->setTextMargins(0, -best, 0, bottomMargin);
    // The label on the box's line puts its line of text where the box puts its own, so
    // that the two baselines meet.
    const int room = height - 2 * frame + best - bottomMargin;
    const int lineTop = frame - best + (room - metrics.height() + 1) / 2;
    for (const ControlSpec& label : kControls)
        if (label.beside == spec.name)
            static_cast<LineLabel*>(Find<QLabel>(window, Utf8(label.name)))->SetLineTop(lineTop);
}

// Sets each control's place from the table of controls, in pixels for this screen.
void PlaceControls(const QWidget* window, const FormControls& c)
{
    for (const ControlSpec& spec : kControls) {
        auto* control = Find<QWidget>(window, Utf8(spec.name));
        QRect place(Twips(window, spec.left), Twips(window, spec.top), Twips(window, spec.width),
                    Twips(window, spec.height));
        if (spec.kind == ControlKind::OptionButton) {
            auto* option = static_cast<QRadioButton*>(control);
            // A label on an option's line takes the option's top and height below, so
            // that option grows now.
            const bool named =
                std::any_of(kControls.begin(), kControls.end(),
                            [&](const ControlSpec& l) { return l.beside == spec.name; });
            if (!named) {
                new GrowWhenShown(option, place);
                continue;
            }
            place = Grown(option, place);
        } else if (spec.kind == ControlKind::Label) {
            // A label sizes itself to its text.
            control->move(place.topLeft());
            control->adjustSize();
            place = control->geometry();
        }
        control->setGeometry(place);
        if (spec.kind == ControlKind::PushButton)
            control->setFont(
                ArrowFont(static_cast<QPushButton*>(control), c.Text4->font(), control->font()));
    }
    // A label names the control on its line: it takes that control's top and height and
    // centres its text as the control does, so that the two baselines meet whatever the
    // font's line height.
    for (const ControlSpec& spec : kControls) {
        if (spec.beside.empty())
            continue;
        auto* label = Find<QLabel>(window, Utf8(spec.name));
        const QRect beside = Find<QWidget>(window, Utf8(spec.beside))->geometry();
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setGeometry(label->x(), beside.y(), label->width(), beside.height());
    }
    for (const ControlSpec& spec : kControls)
        if (spec.kind == ControlKind::TextBox)
            CentreTextInk(window, spec);
    // The arrows overlap the report box by a pixel in the table; they stay on top.
    c.Command1[0]->raise();
    c.Command1[1]->raise();
}

// Names and descriptions for screen readers.
void DescribeControls(const FormControls& c)
{
    // Each frame is a group named by its own title.
    for (QGroupBox* frame : {c.Frame2, c.Frame3[0], c.Frame3[1], c.Frame4})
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
        {c.Text1[0], "无组织排放源面积", "平方米", "须大于0"},
        {c.Text1[1], "近五年平均风速", "米每秒", "须大于0"},
        {c.Text1[2], "环境标准浓度限值", "毫克每立方米", "须大于0"},
        {c.Text4, "无组织排放量", "千克每小时", "须大于0.00001，不超过10000"},
        {c.Text5, "卫生防护距离", "米", "须大于0"},
    };
    for (const Entry& e : entries) {
        e.box->setAccessibleName(QString::fromUtf8(e.quantity) + QStringLiteral("，")
                                 + QString::fromUtf8(e.unit));
        e.box->setAccessibleDescription(QStringLiteral("单位为") + QString::fromUtf8(e.unit)
                                        + QStringLiteral("，") + QString::fromUtf8(e.range));
    }
    for (std::size_t i = 0; i < c.Text1.size(); ++i)
        c.Label1[i]->setBuddy(c.Text1[i]);
    c.Label1[3]->setBuddy(c.Text4);
    c.Label1[4]->setBuddy(c.Text5);

    // 有 and 无 answer the question on their line, the options inside a class frame the
    // question its title asks.
    QString question = c.Label1[5]->text();
    if (question.endsWith(QLatin1Char(':')))
        question.chop(1);
    for (QRadioButton* option : c.Option1)
        option->setAccessibleDescription(question);
    for (QRadioButton* option : c.Option2)
        option->setAccessibleDescription(c.Frame3[0]->title());
    for (QRadioButton* option : c.Option3)
        option->setAccessibleDescription(c.Frame3[1]->title());
    DescribeDistance(*c.Text5, DistanceFrom::Search, std::nullopt, {});

    // The arrows are named by what they do; their visible text stays the arrow.
    for (QPushButton* arrow : c.Command1)
        arrow->setAccessibleName(arrow->toolTip());

    c.Text2->setAccessibleName(QStringLiteral("系数取值"));
}

// The focus runs in the order of the tab indexes; frames and labels take none.
void SetTabOrder(QWidget* window)
{
    std::vector<const ControlSpec*> byTab;
    byTab.reserve(kControls.size());
    for (const ControlSpec& spec : kControls)
        byTab.push_back(&spec);
    std::sort(byTab.begin(), byTab.end(),
              [](const auto* a, const auto* b) { return a->tab < b->tab; });
    QWidget* previous = nullptr;
    for (const ControlSpec* spec : byTab) {
        auto* control = Find<QWidget>(window, Utf8(spec->name));
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace

int Twips(const QWidget* window, int twips)
{
    const QScreen* s = window->screen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

FormControls BuildForm(QWidget* window)
{
    static const bool dialogRole = [] {
        QAccessible::installFactory(DialogAccessible);
        return true;
    }();
    Q_UNUSED(dialogRole);

    window->setWindowTitle(QStringLiteral("卫生防护距离"));
    window->setFont(SongTi(8.25, true));
    window->setFixedSize(Twips(window, kClientWidth), Twips(window, kClientHeight));

    MakeControls(window);
    const FormControls c = FindControls(window);
    c.Command1[0]->setToolTip(QStringLiteral("由排放量计算距离"));
    c.Command1[1]->setToolTip(QStringLiteral("由距离计算排放量"));
    SetUpReport(window, c.Text2);
    PlaceControls(window, c);
    DescribeControls(c);
    SetTabOrder(window);

    c.Option1[0]->setChecked(true);
    c.Option2[0]->setChecked(true);
    c.Option3[0]->setChecked(true);
    return c;
}

void DescribeDistance(QLineEdit& box, DistanceFrom from, std::optional<float> L,
                      const LevelStep& step)
{
    QString level;
    if (!L) {
        level = QStringLiteral("无计算值");
    } else {
        const QString value = from == DistanceFrom::Search
            ? QStringLiteral("计算值 %1 m").arg(QString::fromStdString(TwoDecimalsText(*L)))
            : QStringLiteral("输入值 %1 m").arg(QString::fromStdString(NumberText(*L)));
        level = step.defined ? QStringLiteral("采用值 %1 m(级差 %2 m)；%3")
                                   .arg(step.adopted, 0, 'f', 0)
                                   .arg(LevelSpacing(step.adopted), 0, 'f', 0)
                                   .arg(value)
                             : value + QStringLiteral("，不取级差");
        if (step.DecidedAtBoundary())
            level += QStringLiteral("；按公式核算：") + BoundaryCheckText(step);
    }
    box.setToolTip(level);
    // Where the box's distance comes from and goes to, then what the tooltip shows.
    box.setAccessibleDescription(
        QStringLiteral("单位为米，须大于0；→与重新计算写入此框，←读取此框；") + level);
}

void FitTitle(QMessageBox& box)
{
    // A title bar is at most about two lines of its text tall, or what the style takes it
    // for, and its icon and each of up to three buttons about as wide as the bar is tall;
    // Qt leaves room for only a little more than the title. The box's layout gets a strut
    // of that width, which Qt keeps when it sizes the box to its contents.
    const QFontMetrics metrics(QApplication::font());
    const int bar = std::max(2 * metrics.height(),
                             box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box));
    const int width = metrics.horizontalAdvance(box.windowTitle()) + 4 * bar;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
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
                         .arg(QLatin1String(kAppId)),
                     QSize(size, size));
    return icon;
}

} // namespace hpd
