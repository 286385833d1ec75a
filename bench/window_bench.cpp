// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Cost of the window, as ratios measured in one run on one X server:
//  - start-up: from starting a process to its first frame with the result on the
//    screen, the calculator against a minimal Qt dialog of the same size and fonts,
//    started in turns (budget 1.10), and the peak memory of each until then, the
//    child's ru_maxrss (budget 1.05);
//  - the "→" handler against the bare DistanceFromEmission call it makes, and the
//    share of the handler that the report box's update takes (budget 25 %).
//   window_bench [ROUNDS [OTHER]]   (needs DISPLAY; scripts/bench runs it on Xvfb)
// OTHER, another build's window_bench, has its calculator started in the same turns and
// measured against the same dialog, to compare two builds in one run.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/calculation.h"
#include "model/random_source.h"
#include "app/project_link.h"
#include "window/app_info.h"
#include "window/frm_tools_dist.h"
#include "window/fonts.h"
#include "window/report_box.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Tells the parent on stdout, once `ready` holds after a paint of `window` has been
// flushed to the screen, and ends the process.
void ReportFirstFrame(QWidget* window, std::function<bool()> ready)
{
    class Watcher final : public QObject {
    public:
        Watcher(QWidget* w, std::function<bool()> r) : QObject(w), ready_(std::move(r))
        {
            w->installEventFilter(this);
        }
        bool eventFilter(QObject* /*watched*/, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && ready_())
                // The window's paint ends in the flush of its backing store; the timer
                // fires right after it.
                QTimer::singleShot(0, this, [] {
                    std::fputs("frame\n", stdout);
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            return false;
        }

    private:
        std::function<bool()> ready_;
    };
    new Watcher(window, std::move(ready));
}

int RunCalculator(int argc, char** argv)
{
    QApplication app(argc, argv);
    hpd::SetUpApplication();
    frmToolsDist window;
    // With the way to the project table, as the program starts.
    new hpd::ProjectLink(window);
    auto* distance = window.findChild<QLineEdit*>(QStringLiteral("Text5"));
    ReportFirstFrame(&window, [distance] { return !distance->text().isEmpty(); });
    window.show();
    return QApplication::exec();
}

// A dialog of the calculator's size with a text in each of its fonts, and nothing else.
int RunMinimalDialog(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("卫生防护距离"));
    dialog.setFont(hpd::SongTi(8.25, true));
    const double dpi = dialog.screen()->logicalDotsPerInchX();
    const auto twips = [dpi](int t) { return static_cast<int>(std::lround(t * dpi / 1440.0)); };
    dialog.setFixedSize(twips(7470), twips(6030));
    auto* text = new QLabel(QStringLiteral("卫生防护距离[ m ] 1331"), &dialog);
    text->setFont(hpd::SongTi(9, false));
    text->move(twips(1440), twips(3600));
    auto* arrow = new QLabel(QStringLiteral("→"), &dialog);
    arrow->setFont(hpd::SongTi(21.75, true));
    arrow->move(twips(3180), twips(3960));
    ReportFirstFrame(&dialog, [] { return true; });
    dialog.show();
    return QApplication::exec();
}

struct StartUp {
    // From starting the process to its report of a first frame.
    double wall = 0;
    // What the process itself spent, on the processor, until then.
    double processor = 0;
    // Its peak resident memory until then, in KiB.
    double peakKiB = 0;
};

// Starts this program with `mode` and times it to its report of a first frame.
StartUp TimeStartUp(const char* self, const char* mode)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string arg0 = self;
    std::string arg1 = mode;
    char* args[] = {arg0.data(), arg1.data(), nullptr};
    pid_t child = 0;
    const auto start = Clock::now();
    if (posix_spawn(&child, self, &actions, nullptr, args, environ) != 0)
        std::exit(2);
    close(pipeEnds[1]);
    char line[16] = {};
    const ssize_t got = read(pipeEnds[0], line, sizeof line - 1);
    const auto end = Clock::now();
    close(pipeEnds[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (got <= 0 || std::strncmp(line, "frame", 5) != 0) {
        std::fprintf(stderr, "window_bench: %s showed no frame\n", mode);
        std::exit(2);
    }
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return {std::chrono::duration<double>(end - start).count(),
            seconds(usage.ru_utime) + seconds(usage.ru_stime),
            static_cast<double>(usage.ru_maxrss)};
}

struct HandlerFigures {
    double handler = 0;
    double bare = 0;
    double report = 0;
};

class NoWindow final : public hpd::CalcPort {
public:
    [[nodiscard]] hpd::Selections CurrentSelections() const override { return {true, true, true}; }
    void ReplaceReport(std::string_view /*text*/) override {}
};

// Median seconds of the "→" handler, of the bare calculation it makes and of the report
// box's update, pressing in turns with each of the emission texts. One text gives the
// same coefficients at every press, as presses within one distance range do; two that
// end in different ranges give the report box new text at every press.
HandlerFigures TimeHandler(frmToolsDist& window, const QStringList& emissions, int rounds)
{
    auto* emission = window.findChild<QLineEdit*>(QStringLiteral("Text4"));
    auto* arrow = window.findChild<QPushButton*>(QStringLiteral("Command1_0"));
    auto* report = window.findChild<QTextEdit*>(QStringLiteral("Text2"));
    std::vector<std::string> reports;
    for (const QString& text : emissions) {
        emission->setText(text);
        arrow->click();
        reports.push_back(report->toPlainText()
                              .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                              .toStdString());
    }
    if (reports.size() == 2 && reports[0] == reports[1]) {
        std::fputs("window_bench: the two emissions give the same report\n", stderr);
        std::exit(2);
    }

    hpd::CalcState state = window.state();
    NoWindow bare;
    hpd::RandomSource random;
    std::vector<double> handler;
    std::vector<double> calculation;
    std::vector<double> update;
    const std::size_t n = reports.size();
    for (int i = 0; i < rounds; ++i) {
        const std::size_t k = static_cast<std::size_t>(i) % n;
        emission->setText(emissions[static_cast<qsizetype>(k)]);
        auto t0 = Clock::now();
        arrow->click();
        auto t1 = Clock::now();
        handler.push_back(std::chrono::duration<double>(t1 - t0).count());

        t0 = Clock::now();
        const auto result = hpd::DistanceFromEmission(
            state, bare, random, emissions[static_cast<qsizetype>(k)].toFloat());
        t1 = Clock::now();
        if (!result.solved)
            std::exit(2);
        calculation.push_back(std::chrono::duration<double>(t1 - t0).count());

        // The box shows report k. With one emission, showing it again is what each
        // press does; with two, the other report and back are two real updates, and
        // the next press then has new text to show.
        for (const std::size_t shown : {(k + 1) % n, k}) {
            t0 = Clock::now();
            hpd::ReplaceReportText(*report, reports[shown]);
            t1 = Clock::now();
            update.push_back(std::chrono::duration<double>(t1 - t0).count());
        }
    }
    return {Median(handler), Median(calculation), Median(update)};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--calculator")
        return RunCalculator(argc, argv);
    if (argc == 2 && std::string_view(argv[1]) == "--minimal-dialog")
        return RunMinimalDialog(argc, argv);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;
    const char* other = argc > 2 ? argv[2] : nullptr;

    // Started in turns, so that whatever else the machine does weighs on all alike; a
    // first start of each warms the file cache.
    TimeStartUp(argv[0], "--calculator");
    TimeStartUp(argv[0], "--minimal-dialog");
    if (other)
        TimeStartUp(other, "--calculator");
    struct Figures {
        std::vector<double> wall, ratio, processorRatio, peak, peakRatio;
        void Add(const StartUp& s, const StartUp& minimal)
        {
            wall.push_back(s.wall);
            ratio.push_back(s.wall / minimal.wall);
            processorRatio.push_back(s.processor / minimal.processor);
            peak.push_back(s.peakKiB);
            peakRatio.push_back(s.peakKiB / minimal.peakKiB);
        }
    };
    Figures calculator;
    Figures otherCalculator;
    std::vector<double> minimalWall;
    std::vector<double> minimalPeak;
    for (int i = 0; i < rounds; ++i) {
        const StartUp c = TimeStartUp(argv[0], "--calculator");
        const StartUp m = TimeStartUp(argv[0], "--minimal-dialog");
        calculator.Add(c, m);
        if (other)
            otherCalculator.Add(TimeStartUp(other, "--calculator"), m);
        minimalWall.push_back(m.wall);
        minimalPeak.push_back(m.peakKiB);
    }
    const double startRatio = Median(calculator.ratio);
    const double peakRatio = Median(calculator.peakRatio);
    constexpr double kStartBudget = 1.10;
    constexpr double kPeakBudget = 1.05;
    // Another build's calculator is measured against this build's dialog, without budgets.
    const auto print = [&](const char* whose, const Figures& f, bool budgets) {
        char start[32] = "";
        char peak[32] = "";
        if (budgets) {
            std::snprintf(start, sizeof start, " (budget %.2f)", kStartBudget);
            std::snprintf(peak, sizeof peak, " (budget %.2f)", kPeakBudget);
        }
        std::printf("%s: start-up to the first frame with the result %.1f ms, a minimal dialog "
                    "of the same size and fonts %.1f ms; ratio %.3f%s; processor time ratio "
                    "%.3f; peak memory %.1f MiB, the dialog's %.1f MiB; ratio %.3f%s\n",
                    whose, Median(f.wall) * 1e3, Median(minimalWall) * 1e3, Median(f.ratio), start,
                    Median(f.processorRatio), Median(f.peak) / 1024.0, Median(minimalPeak) / 1024.0,
                    Median(f.peakRatio), peak);
    };
    print("calculator", calculator, true);
    if (other)
        print(other, otherCalculator, false);

    QApplication app(argc, argv);
    hpd::SetUpApplication();
    frmToolsDist window;
    window.show();
    while (window.findChild<QLineEdit*>(QStringLiteral("Text5"))->text().isEmpty())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Emission 10 ends in the middle range (the start-up's 1331 m), 2 in the first.
    const HandlerFigures same = TimeHandler(window, {QStringLiteral("10")}, rounds * 20);
    const HandlerFigures changing =
        TimeHandler(window, {QStringLiteral("10"), QStringLiteral("2")}, rounds * 20);
    constexpr double kReportBudget = 0.25;
    const double reportShare = changing.report / changing.handler;
    std::printf("\"→\" handler, same coefficients: %.1f us, bare DistanceFromEmission %.1f us; "
                "ratio %.3f; report box %.1f us (%.1f %%)\n",
                same.handler * 1e6, same.bare * 1e6, same.handler / same.bare, same.report * 1e6,
                same.report / same.handler * 100.0);
    std::printf("\"→\" handler, new coefficients: %.1f us, bare DistanceFromEmission %.1f us; "
                "ratio %.3f; report box %.1f us (%.1f %%, budget %.0f %%)\n",
                changing.handler * 1e6, changing.bare * 1e6, changing.handler / changing.bare,
                changing.report * 1e6, reportShare * 100.0, kReportBudget * 100.0);
    return startRatio <= kStartBudget && peakRatio <= kPeakBudget && reportShare < kReportBudget
        ? 0
        : 1;
}
