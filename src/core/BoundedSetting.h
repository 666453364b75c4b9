#pragma once

#include "SavedSetting.h"

#include <algorithm>

// A saved whole number held within a range: the part's setter holds every value it is given within it, a
// stored one included, and the settings window's control offers no other.
template<typename Part>
class BoundedSetting : public SavedSetting<Part, int>
{
public:
    template<std::size_t N>
    constexpr BoundedSetting(const char (&key)[N], std::optional<int> SavedState::*member, int defaultValue,
                             int minimum, int maximum)
        : SavedSetting<Part, int>(key, member, defaultValue)
        , m_minimum(minimum)
        , m_maximum(maximum)
    {}

    constexpr int minimum() const { return m_minimum; }
    constexpr int maximum() const { return m_maximum; }
    constexpr int bounded(int value) const { return std::clamp(value, m_minimum, m_maximum); }

private:
    int m_minimum;
    int m_maximum;
};
