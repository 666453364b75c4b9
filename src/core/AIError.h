#pragma once

#include "OpenRouterSorterError.h"

#include <QString>
#include <optional>

// Why an AI request failed: one of the sorter's own errors, the transport's error as it reported it (also
// a network module that could not be loaded), or an answer that could not be decoded. Windows turn every
// failure into fixed texts of their own; only the command-line modes print description().
class AIError
{
public:
    enum class Kind {
        sorter,
        network,
        decoding,
    };

    AIError(OpenRouterSorterError error); // implicit: every sorter error is an AIError
    // `code` is the transport's own (QNetworkReply::NetworkError for the network module).
    static AIError network(int code, const QString &message);
    static AIError decoding(const QString &reason);

    Kind kind() const { return m_kind; }
    std::optional<OpenRouterSorterError> sorterError() const;
    int networkError() const { return m_networkError; }
    // The case name for the sorter's errors, "networkError(...)" or "decodingError(...)" otherwise.
    QString description() const;

    friend bool operator==(const AIError &, const AIError &) = default;

private:
    AIError() = default;

    Kind m_kind = Kind::sorter;
    OpenRouterSorterError m_sorterError = OpenRouterSorterError::badResponse;
    int m_networkError = 0;
    QString m_detail;
};
