#pragma once

#include "PanelMotion.h"
#include "Spring.h"

#include <QHash>
#include <QObject>

// How the items of a list move when the list changes under them: an item that changed place is drawn from
// where it was and springs to its new place, a new one fades in, a removed one fades out where it stood.
// The list keeps laying its items out at their places; it asks here how far from that place, and how
// opaque, each one is drawn now. Every running item advances on one step of the process's frame clock, and
// the step is registered only while something moves.
class RowMotion : public QObject
{
    Q_OBJECT

public:
    explicit RowMotion(QObject *parent = nullptr);

    // `item` is now drawn `distance` further from its place than it was (on top of any movement still
    // running, whose speed it keeps) and springs back with `motion`. A motion that does not animate puts it
    // at its place at once.
    void displace(const QObject *item, qreal distance, const PanelMotion &motion);
    // Fades `item` from `from` to `to` (0 transparent, 1 opaque) with `motion`, or sets `to` at once.
    void fade(const QObject *item, qreal from, qreal to, const PanelMotion &motion);

    // How far from its place `item` is drawn now, and how opaque (limited to 0...1).
    qreal offset(const QObject *item) const;
    qreal presence(const QObject *item) const;
    bool isMoving(const QObject *item) const;
    bool isRunning() const { return m_running; }

    // Drops what is known of `item`; it is drawn at its place, opaque.
    void forget(const QObject *item);

Q_SIGNALS:
    // One frame of movement: the list places its items again.
    void stepped();
    // A fade reached its end.
    void fadeFinished(const QObject *item);

private:
    struct Channel
    {
        Spring spring;
        Spring::State state;
        double target = 0.0;
        double span = 0.0;
        bool running = false;
    };
    struct Item
    {
        Channel offset;
        Channel presence;
    };

    Item &itemFor(const QObject *item);
    void start(Channel &channel, double target, const PanelMotion &motion);
    void advanceTo(double seconds);
    bool step(double seconds);
    void updateRunning();

    QHash<const QObject *, Item> m_items;
    double m_time = 0.0;
    bool m_running = false;
};
