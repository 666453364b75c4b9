/*
 * Appends notifications to a list in call order and counts permission requests, without making one
 * depend on the other.
 */
#pragma once

#include "Notifier.h"

#include <QList>
#include <QString>

// Records every notification instead of posting it.
class FakeNotifier final : public Notifier
{
public:
    struct Post
    {
        QString title;
        QString body;
        QString identifier;
        // Compares all three fields, so a test can check whole posts with one ==.
        friend bool operator==(const Post &, const Post &) = default;
    };

    void requestPermissionIfNeeded() override { ++permissionRequests; }
    void notify(const QString &title, const QString &body, const QString &identifier) override
    {
        posts.append({title, body, identifier});
    }

    QList<Post> posts;
    int permissionRequests = 0;
};
