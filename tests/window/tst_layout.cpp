// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The window as drawn, at whatever scale factor the test runs under (ctest runs it at
// 1x, 1.25x, 1.5x and 2x, and at the font DPIs a desktop sets): every control is whole,
// inside its container and clear of the frame's line, and no control covers another
// beyond what the table of controls itself draws.
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>

#include "tests/window/window_test_support.h"
#include "window/app_info.h"
#include "window/control_table.h"
#include "window/title_frame.h"

namespace {

QString Name(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

const hpd::ControlSpec& SpecOf(std::string_view name)
{
    for (const hpd::ControlSpec& spec : hpd::kControls)
        if (spec.name == name)
            return spec;
    qFatal("no control %.*s in the table", static_cast<int>(name.size()), name.data());
}

// Where the table draws a control, in twips. A label on the line of a control takes
// that control's top and height.
QRect TwipsRect(const hpd::ControlSpec& spec)
{
    if (!spec.beside.empty()) {
        const hpd::ControlSpec& beside = SpecOf(spec.beside);
        return {spec.left, beside.top, spec.width, beside.height};
    }
    return {spec.left, spec.top, spec.width, spec.height};
}

// A colour no style paints with, as the ground to tell a control's own pixels by.
constexpr QRgb kGround = qRgb(255, 0, 255);

// The pixels a control paints on the ground, at the screen's scale, when it is given
// `margin` logical pixels more on every side than it has.
int PaintedPixels(QWidget* control, int margin)
{
    const QSize saved = control->size();
    control->resize(saved + QSize(2 * margin, 2 * margin));
    const qreal ratio = control->devicePixelRatioF();
    QImage image((QSizeF(control->size()) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(kGround);
    control->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    control->resize(saved);
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += image.pixel(x, y) != kGround ? 1 : 0;
    return painted;
}

// The frame alone, without its controls, as it is drawn at the screen's scale.
QImage FrameAlone(QGroupBox* frame)
{
    const qreal ratio = frame->devicePixelRatioF();
    QImage image((QSizeF(frame->size()) * ratio).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    frame->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// The device pixels wholly inside a rectangle of logical pixels.
QRect DeviceInside(const QRect& logical, qreal ratio)
{
    const int left = static_cast<int>(std::ceil(logical.left() * ratio));
    const int top = static_cast<int>(std::ceil(logical.top() * ratio));
    const int right = static_cast<int>(std::floor((logical.right() + 1) * ratio)) - 1;
    const int bottom = static_cast<int>(std::floor((logical.bottom() + 1) * ratio)) - 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The first pixel in the rectangle that differs from the background, if any.
std::optional<QPoint> InkIn(const QImage& image, const QRect& device, QRgb background)
{
    const QRect within = device & image.rect();
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixel(x, y) != background)
                return QPoint(x, y);
    return std::nullopt;
}

// The rows and columns, in device pixels, where painting text into the box changes it.
struct Ink {
    QRect text;        // where the text's pixels lie; empty without any
    QRect inner;       // the box's inside: within its border, as the empty box shows it
    int wholeRows = 0; // how many rows the text's ink spans where nothing cuts it
};

// How much a pixel must darken to count as ink: the faint edge that antialiasing gives a
// glyph at a fractional scale, a quarter of full strength or less, does not.
constexpr int kFaint = 64;

Ink TextInk(QLineEdit* box, const QString& text)
{
    const qreal ratio = box->devicePixelRatioF();
    const auto shot = [box, ratio] {
        QImage image((QSizeF(box->size()) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kGround);
        box->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return image;
    };
    const QString saved = box->text();
    box->setText(QString());
    const QImage empty = shot();
    box->setText(text);
    const QImage full = shot();
    box->setText(saved);

    Ink ink;
    // The text's ink drawn freely in the box's font, at two baselines a logical pixel
    // apart, as a box may place it: the rows it spans when nothing cuts it.
    for (const int baseline : {box->height(), box->height() + 1}) {
        QImage free((QSizeF(box->width() + 20, 3 * box->height()) * ratio).toSize(),
                    QImage::Format_RGB32);
        free.setDevicePixelRatio(ratio);
        free.fill(Qt::white);
        QPainter painter(&free);
        painter.setFont(box->font());
        painter.setPen(Qt::black);
        painter.drawText(QPoint(4, baseline), text);
        painter.end();
        int top = free.height();
        int bottom = -1;
        for (int y = 0; y < free.height(); ++y)
            for (int x = 0; x < free.width(); ++x)
                if (qGray(free.pixel(x, y)) < 255 - kFaint) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        const int rows = bottom - top + 1;
        ink.wholeRows = ink.wholeRows == 0 ? rows : std::min(ink.wholeRows, rows);
    }
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (std::abs(qGray(full.pixel(x, y)) - qGray(empty.pixel(x, y))) > kFaint)
                ink.text |= QRect(x, y, 1, 1);
    // The inside: the run of the inside's colour through the box's centre, across and
    // down; the border and its shading lie beyond it.
    const QPoint centre = empty.rect().center();
    const QRgb inside = empty.pixel(centre);
    int top = centre.y();
    int bottom = centre.y();
    int left = centre.x();
    int right = centre.x();
    while (top > 0 && empty.pixel(centre.x(), top - 1) == inside)
        --top;
    while (bottom < empty.height() - 1 && empty.pixel(centre.x(), bottom + 1) == inside)
        ++bottom;
    while (left > 0 && empty.pixel(left - 1, centre.y()) == inside)
        --left;
    while (right < empty.width() - 1 && empty.pixel(right + 1, centre.y()) == inside)
        ++right;
    ink.inner = QRect(QPoint(left, top), QPoint(right, bottom));
    return ink;
}

// Where a label draws text, in device pixels of its own.
QRect LabelInk(QLabel* label, const QString& text)
{
    const qreal ratio = label->devicePixelRatioF();
    const QString saved = label->text();
    const auto shot = [label, ratio] {
        QImage image((QSizeF(label->size()) * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(kGround);
        label->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    label->setText(QString());
    const QImage empty = shot();
    label->setText(text);
    const QImage full = shot();
    label->setText(saved);
    QRect ink;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            if (std::abs(qGray(full.pixel(x, y)) - qGray(empty.pixel(x, y))) > kFaint)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private:
    // The controls of the table that show now, by their spec.
    QList<const hpd::ControlSpec*> Shown() const
    {
        QList<const hpd::ControlSpec*> shown;
        for (const hpd::ControlSpec& spec : hpd::kControls)
            if (ui_.Control<QWidget>(Name(spec.name))->isVisibleTo(ui_.window()))
                shown << &spec;
        return shown;
    }

    void ChooseClass(const QString& option)
    {
        auto* button = ui_.Control<QRadioButton>(option);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        QTRY_VERIFY(button->isChecked());
    }

    hpd::test::WindowUnderTest ui_;

private Q_SLOTS:
    void initTestCase()
    {
        hpd::SetUpApplication();
        QVERIFY(ui_.Open());
        qInfo("device pixel ratio %g, logical DPI %d", ui_.window()->devicePixelRatioF(),
              ui_.window()->logicalDpiX());
        QVERIFY(ui_.Close());
    }

    void init() { QVERIFY(ui_.Open()); }

    void cleanup() { QVERIFY2(ui_.Close(), "a message box opened that the test did not expect"); }

    // Both class frames are walked: 有 shows the stack frame, 无 the concentration frame.
    void every_control_is_inside_its_container_and_clear_of_frame_lines_data()
    {
        QTest::addColumn<QString>("choose");
        QTest::newRow("stack frame shown") << QString();
        QTest::newRow("concentration frame shown") << "Option1_1";
    }
    void every_control_is_inside_its_container_and_clear_of_frame_lines()
    {
        QFETCH(QString, choose);
        if (!choose.isEmpty())
            ChooseClass(choose);
        for (const hpd::ControlSpec* spec : Shown()) {
            const QString name = Name(spec->name);
            QWidget* control = ui_.Control<QWidget>(name);
            QWidget* container = control->parentWidget();
            QVERIFY2(container->rect().contains(control->geometry()), qPrintable(name));

            // With the frame drawn alone, nothing of it, neither line nor title, lies
            // where the control is.
            auto* frame = qobject_cast<QGroupBox*>(container);
            if (!frame)
                continue;
            const QImage alone = FrameAlone(frame);
            const QRgb background = alone.pixel(alone.rect().center());
            const QRect inside =
                DeviceInside(control->geometry(), alone.devicePixelRatio()).adjusted(-1, -1, 1, 1);
            const auto ink = InkIn(alone, inside, background);
            QVERIFY2(!ink,
                     qPrintable(QStringLiteral("%1 drawn at device pixel (%2, %3) under %4")
                                    .arg(frame->objectName())
                                    .arg(ink ? ink->x() : 0)
                                    .arg(ink ? ink->y() : 0)
                                    .arg(name)));
        }
    }

    // The parameter boxes touch by 30 twips and the arrows reach a pixel into the
    // report box, as the table draws them; anything more is a control hidden.
    void no_control_covers_another_beyond_the_table_data()
    {
        every_control_is_inside_its_container_and_clear_of_frame_lines_data();
    }
    void no_control_covers_another_beyond_the_table()
    {
        QFETCH(QString, choose);
        if (!choose.isEmpty())
            ChooseClass(choose);
        const QList<const hpd::ControlSpec*> shown = Shown();
        for (const hpd::ControlSpec* a : shown) {
            for (const hpd::ControlSpec* b : shown) {
                if (a >= b || a->container != b->container)
                    continue;
                const QRect overlap = ui_.Control<QWidget>(Name(a->name))->geometry()
                    & ui_.Control<QWidget>(Name(b->name))->geometry();
                const QRect drawn = TwipsRect(*a) & TwipsRect(*b);
                const QString pair = Name(a->name) + QStringLiteral(" and ") + Name(b->name);
                if (drawn.isEmpty()) {
                    QVERIFY2(overlap.isEmpty(), qPrintable(pair + QStringLiteral(" overlap")));
                    continue;
                }
                // One pixel more for the rounding of twips to pixels.
                QVERIFY2(overlap.width() <= ui_.window()->Twips(drawn.width()) + 1
                             && overlap.height() <= ui_.window()->Twips(drawn.height()) + 1,
                         qPrintable(pair + QStringLiteral(" overlap more than drawn")));
            }
        }
    }

    // Every entry box shows its text whole: the ink of tall and descending glyphs lies
    // inside the box's border, and above the strip that the box below covers, where the
    // table lays the parameter boxes over each other. The label on its line draws the
    // same text on the same rows: their baselines meet.
    void every_box_shows_its_text_inside_its_border_data()
    {
        QTest::addColumn<QString>("text");
        // What the boxes take: numbers, and the units and letters the lenient reading
        // skips. Short enough for the narrowest box, so that none scrolls its text.
        QTest::newRow("digits") << "1000.5";
        QTest::newRow("a unit with a descender") << "12 kg";
        QTest::newRow("descenders") << "gjpqy";
        QTest::newRow("exponent") << "1E-5";
        QTest::newRow("ascenders") << "1kh";
    }
    void every_box_shows_its_text_inside_its_border()
    {
        QFETCH(QString, text);
        const QString family =
            QFontInfo(ui_.Control<QWidget>(QStringLiteral("Label1_0"))->font()).family();
        const bool standIn = hpd::test::OnWindowsPlatform() && family != QLatin1String("SimSun")
            && family != QStringLiteral("宋体");
        // No box has the focus, so none shows a cursor or a selection.
        ui_.Control<QWidget>(QStringLiteral("Text2"))->setFocus(Qt::OtherFocusReason);
        QTest::qWait(50);
        for (const hpd::ControlSpec& spec : hpd::kControls) {
            if (spec.kind != hpd::ControlKind::TextBox)
                continue;
            const QString name = Name(spec.name);
            QLineEdit* box = ui_.Box(name);
            const Ink ink = TextInk(box, text);
            QRect visible = ink.inner;
            // The box below in the same container, laid over this one's lower strip.
            for (const hpd::ControlSpec& other : hpd::kControls) {
                if (other.kind != hpd::ControlKind::TextBox || other.container != spec.container
                    || other.name == spec.name)
                    continue;
                const QRect below = ui_.Box(Name(other.name))->geometry();
                if (below.top() > box->y() && below.top() <= box->geometry().bottom()
                    && below.left() < box->geometry().right() && box->x() < below.right()) {
                    const int cover = static_cast<int>(
                        std::floor((below.top() - box->y()) * box->devicePixelRatioF()));
                    visible.setBottom(std::min(visible.bottom(), cover - 1));
                }
            }
            const QString where = QStringLiteral("%1: text on rows %2-%3 (%10 whole), columns "
                                                 "%4-%5; inside rows %6-%7, columns %8-%9")
                                      .arg(name)
                                      .arg(ink.text.top())
                                      .arg(ink.text.bottom())
                                      .arg(ink.text.left())
                                      .arg(ink.text.right())
                                      .arg(visible.top())
                                      .arg(visible.bottom())
                                      .arg(visible.left())
                                      .arg(visible.right())
                                      .arg(ink.wholeRows);
            QVERIFY2(!ink.text.isEmpty(), qPrintable(where));
            QVERIFY2(visible.contains(ink.text), qPrintable(where));
            // Nothing of the ink is cut off, by the border or by the box's own clip.
            QVERIFY2(ink.text.height() >= ink.wholeRows, qPrintable(where));

            // The label on the box's line, given the same text, draws it on the same rows.
            // Under Wine the font standing in for 宋体 draws the labels' lines apart from
            // the boxes' (as the content check above skips for); that is not checked there.
            for (const hpd::ControlSpec& label : hpd::kControls) {
                if (label.beside != spec.name || standIn)
                    continue;
                auto* beside = ui_.Control<QLabel>(Name(label.name));
                const QRect rows = LabelInk(beside, text);
                QVERIFY2(std::abs(rows.top() - ink.text.top()) <= 1
                             && std::abs(rows.bottom() - ink.text.bottom()) <= 1,
                         qPrintable(QStringLiteral("%1 draws it on rows %2-%3")
                                        .arg(Name(label.name))
                                        .arg(rows.top())
                                        .arg(rows.bottom())
                                    + QStringLiteral("; ") + where));
            }
        }
    }

    void arrows_lie_above_the_report_box()
    {
        auto* frame = ui_.Control<QGroupBox>(QStringLiteral("Frame4"));
        const QRect report = ui_.Control<QWidget>(QStringLiteral("Text2"))->geometry();
        for (const QString& name : {QStringLiteral("Command1_0"), QStringLiteral("Command1_1")}) {
            auto* arrow = ui_.Control<QPushButton>(name);
            const QRect overlap = arrow->geometry() & report;
            if (!overlap.isEmpty())
                QCOMPARE(frame->childAt(overlap.center()), arrow);
        }
    }

    // Grown where the stand-in font or the option's indicator needs it, every label and
    // option paints all of itself: given room to spare on every side, it paints not a
    // pixel more. Each arrow's glyph keeps clear of its button's edges.
    void every_control_is_big_enough_for_its_content()
    {
        const QString family =
            QFontInfo(ui_.Control<QWidget>(QStringLiteral("Label1_5"))->font()).family();
        if (hpd::test::OnWindowsPlatform() && family != QLatin1String("SimSun")
            && family != QStringLiteral("宋体"))
            QSKIP("Wine has no 宋体; the CJK font standing in for it under the Windows style "
                  "is taller than the rows the layout was drawn for, which Windows itself "
                  "does not meet");
        ChooseClass(QStringLiteral("Option1_1"));
        ChooseClass(QStringLiteral("Option1_0"));
        for (const hpd::ControlSpec& spec : hpd::kControls) {
            const QString name = Name(spec.name);
            QWidget* control = ui_.Control<QWidget>(name);
            if (spec.kind == hpd::ControlKind::Label
                || spec.kind == hpd::ControlKind::OptionButton) {
                // Grown by whole logical pixels on each side, the centred content stays
                // on the same device pixels.
                const int shown = PaintedPixels(control, 0);
                const int whole = PaintedPixels(control, 4);
                QVERIFY2(shown > 0 && shown == whole,
                         qPrintable(QStringLiteral("%1 paints %2 of its %3 pixels")
                                        .arg(name)
                                        .arg(shown)
                                        .arg(whole)));
            }
            if (spec.kind == hpd::ControlKind::PushButton) {
                auto* button = static_cast<QPushButton*>(control);
                QImage image = button->grab().toImage();
                const auto dark = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 96; };
                int top = image.height();
                int bottom = -1;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        if (dark(x, y)) {
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                QVERIFY2(bottom >= 0, qPrintable(name + QStringLiteral(" shows no glyph")));
                QVERIFY2(top > 1 && bottom < image.height() - 2,
                         qPrintable(QStringLiteral("%1: glyph on rows %2-%3 of %4")
                                        .arg(name)
                                        .arg(top)
                                        .arg(bottom)
                                        .arg(image.height())));
            }
        }
    }

    // Each option keeps the centre the table gives it. An option takes its size when it
    // first shows, so both class frames are shown first.
    void grown_options_keep_their_centre()
    {
        ChooseClass(QStringLiteral("Option1_1"));
        ChooseClass(QStringLiteral("Option1_0"));
        frmToolsDist* window = ui_.window();
        for (const hpd::ControlSpec& spec : hpd::kControls) {
            if (spec.kind != hpd::ControlKind::OptionButton)
                continue;
            const QRect drawn(window->Twips(spec.left), window->Twips(spec.top),
                              window->Twips(spec.width), window->Twips(spec.height));
            const QRect now = ui_.Control<QWidget>(Name(spec.name))->geometry();
            QVERIFY2(std::abs(now.center().x() - drawn.center().x()) <= 1
                         && std::abs(now.center().y() - drawn.center().y()) <= 1,
                     qPrintable(Name(spec.name)));
        }
    }

    // A label shares the top and the height of the control on its line, and centres its
    // text in the same font as the control, so their baselines meet.
    void labels_line_up_with_their_boxes()
    {
        for (const hpd::ControlSpec& spec : hpd::kControls) {
            if (spec.beside.empty())
                continue;
            auto* label = ui_.Control<QLabel>(Name(spec.name));
            QWidget* beside = ui_.Control<QWidget>(Name(spec.beside));
            QCOMPARE(label->y(), beside->y());
            QCOMPARE(label->height(), beside->height());
            QCOMPARE(label->alignment() & Qt::AlignVertical_Mask, Qt::AlignVCenter);
            QCOMPARE(QFontInfo(label->font()).family(), QFontInfo(beside->font()).family());
            QCOMPARE(label->font().pointSizeF(), beside->font().pointSizeF());
        }
    }

    // The icon, set right after the first frame, comes in the sizes that title bars and
    // task bars show, each drawn at its own size rather than scaled from another.
    void window_icon_comes_in_the_small_sizes()
    {
        QTRY_VERIFY(!ui_.window()->windowIcon().isNull());
        const QList<QSize> sizes = ui_.window()->windowIcon().availableSizes();
        for (const int size : {16, 24, 32, 48, 64})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    // The title sits on the frame's top line, which is broken behind it.
    void frame_titles_sit_on_the_frame_line()
    {
        ChooseClass(QStringLiteral("Option1_1"));
        for (const QString& name :
             {QStringLiteral("Frame2"), QStringLiteral("Frame3_1"), QStringLiteral("Frame4")}) {
            auto* frame = ui_.Control<QGroupBox>(name);
            const QImage alone = FrameAlone(frame);
            const QRgb background = alone.pixel(alone.rect().center());
            // The top line: the first row drawn near the frame's right end, beyond any title.
            int line = -1;
            for (int y = 0; y < alone.height() / 2 && line < 0; ++y)
                if (alone.pixel(alone.width() - 8, y) != background
                    && alone.pixel(alone.width() - 12, y) != background)
                    line = y;
            QVERIFY2(line >= 0, qPrintable(name));
            // The title's ink straddles that row, and to the title's left, inside its
            // gap, the row is blank.
            const QRect label = static_cast<hpd::TitleFrame*>(frame)->TitleRect();
            const qreal ratio = alone.devicePixelRatio();
            QVERIFY2(label.top() * ratio < line && line < label.bottom() * ratio, qPrintable(name));
            const QRect gap = DeviceInside(QRect(label.left(), 0, 2, 1), ratio);
            QCOMPARE(alone.pixel(gap.left(), line), background);
            QVERIFY2(InkIn(alone, DeviceInside(label, ratio), background), qPrintable(name));
        }
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
