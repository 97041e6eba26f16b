#pragma once
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

// What every bench measures with: the time one piece of work takes, and the median of rounds.
inline double elapsedMs(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
