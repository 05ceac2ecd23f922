#pragma once
// Small helpers shared by the benchmark programs. Every figure is printed as
// min / median / max of at least five runs, beside its baseline.

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

// Best wall time of a few runs, in seconds.
inline double bestSeconds(int runs, const std::function<void()> &work)
{
    double best = 1e100;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// The spread of a figure over several runs. The machine is shared, so one
// run says little: the median is the figure, min and max show the noise.
struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

// Wall times of `runs` runs, in seconds.
inline Spread timeRuns(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    return spreadOf(times);
}

// A figure beside its baseline, the two measured by turns in the same runs so
// that a busy moment of the machine falls on both; `ratio` is taken run by run.
struct Paired {
    Spread subject;
    Spread baseline;
    Spread ratio;
};

// `tidy`, run after each pair outside the timing, puts back what a run changed.
inline Paired timePaired(int runs, const std::function<void()> &baseline,
                         const std::function<void()> &subject,
                         const std::function<void()> &tidy = {})
{
    std::vector<double> subjects, baselines, ratios;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        baseline();
        baselines.push_back(timer.nsecsElapsed() / 1e9);
        timer.restart();
        subject();
        subjects.push_back(timer.nsecsElapsed() / 1e9);
        ratios.push_back(subjects.back() / baselines.back());
        if (tidy && i + 1 < runs)
            tidy();
    }
    return {spreadOf(subjects), spreadOf(baselines), spreadOf(ratios)};
}

// "min / median / max" of a spread times `scale`, e.g. 1e3 for milliseconds.
inline QByteArray spreadText(const Spread &spread, double scale = 1e3, int decimals = 0)
{
    return QString(QStringLiteral("%1 / %2 / %3"))
        .arg(QString::number(spread.min * scale, 'f', decimals),
             QString::number(spread.median * scale, 'f', decimals),
             QString::number(spread.max * scale, 'f', decimals))
        .toUtf8();
}

// One line for a figure beside its baseline: both as min / median / max in
// milliseconds, and the ratio of each run's pair.
inline void printPaired(const char *what, const Paired &paired, const char *baselineName,
                        const char *target)
{
    std::printf("%s: %s ms  (baseline %s %s ms)  ratio %s  (target %s)\n", what,
                spreadText(paired.subject).constData(), baselineName,
                spreadText(paired.baseline).constData(), spreadText(paired.ratio, 1, 2).constData(),
                target);
}

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Heap memory in use by this process in MB (glibc); -1 elsewhere. Unlike the
// resident size it drops when memory is freed, so a difference measures one
// data structure.
inline double heapInUseMegabytes()
{
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return -1;
#endif
}

// A memory figure of this process's status in MB (Linux), e.g. "VmRSS:";
// -1 elsewhere.
inline double statusMegabytes(const char *field)
{
#ifdef __linux__
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() /
                       1024.0;
        }
    }
#else
    Q_UNUSED(field);
#endif
    return -1;
}

// Resident memory of this process in MB (Linux); -1 elsewhere.
inline double residentMegabytes()
{
    return statusMegabytes("VmRSS:");
}

// The highest resident memory of this process in MB since the last
// resetPeakResident() (Linux); -1 elsewhere.
inline double peakResidentMegabytes()
{
    return statusMegabytes("VmHWM:");
}

// Starts a new measure of peakResidentMegabytes() from what is resident now.
inline void resetPeakResident()
{
#ifdef __linux__
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
#endif
}
