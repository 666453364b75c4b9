#pragma once

#include "OpenRouterSorterError.h"

#include <QNetworkReply>
#include <QString>
#include <optional>

// Why an AI request failed: one of the sorter's own errors, the transport's error as the network stack
// reported it, or an answer that could not be decoded. Windows turn every failure into fixed texts of their
// own; only the command-line modes print description().
class AIError
{
public:
    enum class Kind {
        sorter,
        network,
        decoding,
    };

    AIError(OpenRouterSorterError error); // implicit: every sorter error is an AIError
    static AIError network(QNetworkReply::NetworkError code, const QString &message);
    static AIError decoding(const QString &reason);

    Kind kind() const { return m_kind; }
    std::optional<OpenRouterSorterError> sorterError() const;
    QNetworkReply::NetworkError networkError() const { return m_networkError; }
    // The case name for the sorter's errors, "networkError(...)" or "decodingError(...)" otherwise.
    QString description() const;

    friend bool operator==(const AIError &, const AIError &) = default;

private:
    AIError() = default;

    Kind m_kind = Kind::sorter;
    OpenRouterSorterError m_sorterError = OpenRouterSorterError::badResponse;
    QNetworkReply::NetworkError m_networkError = QNetworkReply::NoError;
    QString m_detail;
};
