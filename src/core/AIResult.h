#pragma once

#include "AIError.h"

#include <utility>
#include <variant>

// The outcome of one AI request: the value, or the error that ended it.
template<typename T>
class AIResult
{
public:
    AIResult(T value)
        : m_state(std::in_place_index<0>, std::move(value))
    {}
    AIResult(AIError error)
        : m_state(std::in_place_index<1>, std::move(error))
    {}
    AIResult(OpenRouterSorterError error)
        : AIResult(AIError(error))
    {}

    bool ok() const { return m_state.index() == 0; }
    const T &value() const { return std::get<0>(m_state); }
    const AIError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, AIError> m_state;
};
