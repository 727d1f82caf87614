#include "frame/linestatctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The leading digit and the length of "%d" of the truncated value.
void Leading(double value, int& digit, int& length) {
    CString text;
    text.Format("%d", int(value));
    length = text.GetLength();
    digit = text[text[0] == '-' ? 1 : 0] - '0';
}

int Power(int exponent) {
    return exponent <= 0 ? 1 : int(std::pow(10.0, exponent));
}

} // namespace

CLineStatCtrl::CLineStatCtrl() = default;

CLineStatCtrl::~CLineStatCtrl() = default;

int CLineStatCtrl::RoundAxisTop(double largest) {
    int d = 0, n = 0;
    Leading(largest, d, n);
    if (int(largest) >= 0) return (d + 1) * Power(n - 1);
    return -(d - 1) * Power(n - 2);
}

int CLineStatCtrl::RoundAxisBottom(double smallest) {
    int d = 0, n = 0;
    Leading(smallest, d, n);
    if (int(smallest) >= 0) {
        const int bottom = d * Power(n - 1);
        return bottom < 10 ? 0 : bottom;
    }
    const int bottom = -(d + 1) * Power(n - 2);
    return bottom > -10 ? -10 : bottom;
}

void CLineStatCtrl::ComputeAxis() {
    const int used = std::clamp(m_seriesCount, 0, kMaxSeries);
    const bool stacked = m_series[0].mode == 1;
    double largest = 0, smallest = 0;
    bool any = false;
    auto take = [&](double v) {
        largest = any ? std::max(largest, v) : v;
        smallest = any ? std::min(smallest, v) : v;
        any = true;
    };
    for (int pos = 0; pos < kMaxValues; ++pos) {
        double stack = 0;
        bool present = false;
        for (int s = 0; s <= used; ++s) {
            const Series& series = s < used ? m_series[s] : m_summary;
            if (pos >= std::clamp(series.count, 0, kMaxValues)) continue;
            present = true;
            if (stacked)
                stack += series.values[pos];
            else
                take(series.values[pos]);
        }
        if (stacked && present) take(stack);
    }
    if (m_series[0].mode == 3) take(m_series[0].reference);
    m_axisBase = RoundAxisBottom(smallest);
    int top = RoundAxisTop(largest);
    if (top - m_axisBase < 10) top = m_axisBase + 10;
    m_axisStep = (top - m_axisBase) / 10;
}
