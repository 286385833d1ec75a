// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// What the window tests share: the window under test with its message watcher, and
// the texts and state comparisons they check against.

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "app/project_link.h"
#include "message_watcher.h"
#include "model/calc_state.h"
#include "model/calculation.h"
#include "model/random_source.h"
#include "window/frm_tools_dist.h"

namespace hpd::test {

// Whether the tests run as the Windows build, with the Windows platform plugin (under
// Wine here), where the Linux tools some steps use cannot be started.
inline bool OnWindowsPlatform()
{
    return QGuiApplication::platformName() == QLatin1String("windows");
}

inline const QString kRefusal = QStringLiteral("无效!");
inline const QString kNoticeTitle = QStringLiteral("注意");

// The report box's lines for the given coefficient texts.
inline QStringList ReportFor(const QString& a, const QString& b, const QString& c, const QString& d)
{
    return {QStringLiteral("系数取值:"), QStringLiteral("    A = ") + a,
            QStringLiteral("    B = ") + b, QStringLiteral("    C = ") + c,
            QStringLiteral("    D = ") + d};
}

inline std::array<float, 9> Fields(const hpd::CalcState& s)
{
    return {s.Radius, s.WindSpeed, s.StdLimit, s.Emission, s.Distance, s.A, s.B, s.C, s.D};
}

// A single's bit pattern, for comparisons that QCOMPARE would make fuzzy.
inline std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

inline bool SameState(const hpd::CalcState& x, const hpd::CalcState& y)
{
    return Fields(x) == Fields(y);
}

inline bool AllFinite(const hpd::CalcState& s)
{
    for (const float value : Fields(s))
        if (!std::isfinite(value))
            return false;
    return true;
}

// The state a fresh window holds after `calculations` distance calculations from the
// start-up entries (class I, 10 kg/h), the first being its activation's: the program's
// generator starts from the same state in every window, so this is, bit for bit, what
// the window shows after that many, and one more moves it. A stray calculation shows as
// a state equal to this one for one calculation more.
inline hpd::CalcState StartUpAfter(int calculations)
{
    class ClassI final : public hpd::CalcPort {
    public:
        [[nodiscard]] hpd::Selections CurrentSelections() const override { return {}; }
        void ReplaceReport(std::string_view) override {}
    };
    ClassI port;
    hpd::RandomSource random;
    hpd::CalcState state;
    state.Radius = hpd::RadiusFromArea(1000.0);
    state.WindSpeed = 3.0f;
    state.StdLimit = 0.15f;
    state.Emission = 10.0f;
    for (int i = 0; i < calculations; ++i)
        state.Distance = hpd::DistanceFromEmission(state, port, random, state.Emission).value;
    return state;
}

// A freshly opened window, as at program start, and the watcher that closes and
// records its message boxes.
class WindowUnderTest {
public:
    // The table's module the link loads: the build tree's.
    static QString TableModule()
    {
#ifdef HPDCALC_TABLE_MODULE
        return QStringLiteral(HPDCALC_TABLE_MODULE);
#else
        return {};
#endif
    }

    // Opens the window and waits for its first result.
    bool Open(const QString& tableModule = TableModule())
    {
        window_ = std::make_unique<frmToolsDist>();
        // With the way to the project table, as the program makes it.
        link_ = new hpd::ProjectLink(*window_, tableModule);
        window_->show();
        // The window manager may activate the window before its box has the focus, which
        // the keys a test types go to.
        return QTest::qWaitForWindowActive(window_.get()) && QTest::qWaitFor([this] {
                   const QWidget* focus = QApplication::focusWidget();
                   return focus != nullptr && focus->window() == window_.get();
               })
            && QTest::qWaitFor([this] { return Box(QStringLiteral("Text5"))->text() == "1331"; });
    }

    // Closes the window; false when a message box opened that the test did not take.
    bool Close()
    {
        window_.reset();
        const auto unexpected = watcher_.Take();
        for (const auto& box : unexpected)
            qWarning("unexpected message box: %s", qPrintable(box.text));
        return unexpected.isEmpty();
    }

    template <typename T>
    T* Control(const QString& name) const
    {
        auto* control = window_->findChild<T*>(name);
        if (!control)
            qFatal("no control %s", qPrintable(name));
        return control;
    }
    QLineEdit* Box(const QString& name) const
    {
        return Control<QLineEdit>(name);
    }
    QStringList ReportLines() const
    {
        return Control<QTextEdit>(QStringLiteral("Text2"))->toPlainText().split(QLatin1Char('\n'));
    }

    frmToolsDist* window() const
    {
        return window_.get();
    }
    hpd::ProjectLink* link() const
    {
        return link_;
    }
    MessageWatcher& watcher()
    {
        return watcher_;
    }

private:
    MessageWatcher watcher_;
    std::unique_ptr<frmToolsDist> window_;
    hpd::ProjectLink* link_ = nullptr;
};

} // namespace hpd::test
