/*
 * Builds the kinds of AI failure and turns them into text, with m_kind deciding which of the other
 * members means anything.
 */
#include "AIError.h"

using namespace Qt::StringLiterals;

AIError::AIError(OpenRouterSorterError error)
    : m_sorterError(error)
{}

AIError AIError::network(int code, const QString &message)
{
    // Starts out as a sorter error holding badResponse, so the kind must be overwritten here.
    AIError error;
    error.m_kind = Kind::network;
    error.m_networkError = code;
    error.m_detail = message;
    return error;
}

AIError AIError::decoding(const QString &reason)
{
    AIError error;
    error.m_kind = Kind::decoding;
    error.m_detail = reason;
    return error;
}

std::optional<OpenRouterSorterError> AIError::sorterError() const
{
    // Network and decoding errors still carry the default badResponse, which must not leak out as
    // their cause.
    if (m_kind != Kind::sorter)
        return std::nullopt;
    return m_sorterError;
}

QString AIError::description() const
{
    switch (m_kind) {
    case Kind::sorter:
        return OpenRouterSorterErrors::name(m_sorterError);
    case Kind::network:
        return u"networkError("_s + m_detail + u')';
    case Kind::decoding:
        return u"decodingError("_s + m_detail + u')';
    }
    return {};
}
