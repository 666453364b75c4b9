/*
 * Animates two values per object with springs: an offset that runs back to 0 and a presence that
 * fades to a given target. displace and fade first bring all running values up to the present,
 * then set new starting values, and updateRunning joins or leaves the shared driver. While
 * something runs, the driver calls step, which advances the values and emits stepped. Objects are
 * only keys here and are not dereferenced, so forget should be called before one is destroyed.
 */
#include "RowMotion.h"

#include "MotionDriver.h"

#include <algorithm>
#include <cmath>

RowMotion::RowMotion(QObject *parent)
    : QObject(parent)
{}

RowMotion::Item &RowMotion::itemFor(const QObject *item)
{
    auto it = m_items.find(item);
    if (it == m_items.end()) {
        // A new entry starts fully present, so merely displacing an object does not make it
        // transparent.
        Item fresh;
        fresh.presence.state.value = 1.0;
        fresh.presence.target = 1.0;
        it = m_items.insert(item, fresh);
    }
    return *it;
}

void RowMotion::start(Channel &channel, double target, const PanelMotion &motion)
{
    channel.target = target;
    if (motion.durationMs() <= 0) {
        // Without a duration the value jumps to its target and never counts as running.
        channel.state = {target, 0.0};
        channel.running = false;
        return;
    }
    // An ease or a linear run has no spring; it moves with the panel's standard one over about its time.
    channel.spring = motion.kind == PanelMotion::Kind::spring ? motion.springCurve()
                                                              : Spring{std::max(motion.seconds, 0.05), 1.0};
    // The velocity term matters when a value is already at its target but still moving: speed 50
    // at angular frequency 10 gives a span of 5 instead of 0.
    channel.span = std::max(std::abs(target - channel.state.value),
                            std::abs(channel.state.velocity) / channel.spring.angularFrequency());
    channel.running = true;
}

void RowMotion::displace(const QObject *item, qreal distance, const PanelMotion &motion)
{
    // Comes before itemFor, because advancing can erase entries.
    advanceTo(MotionDriver::instance()->now());
    Channel &offset = itemFor(item).offset;
    // Adds to what is left of an earlier move: 12 remaining and a distance of 40 give 52, and the
    // current speed carries on.
    offset.state.value += distance;
    start(offset, 0.0, motion);
    updateRunning();
}

void RowMotion::fade(const QObject *item, qreal from, qreal to, const PanelMotion &motion)
{
    advanceTo(MotionDriver::instance()->now());
    Channel &presence = itemFor(item).presence;
    presence.state = {from, 0.0};
    start(presence, to, motion);
    updateRunning();
    // A fade without duration never settles in advanceTo, so its end is announced here.
    if (!presence.running)
        Q_EMIT fadeFinished(item);
}

qreal RowMotion::offset(const QObject *item) const
{
    const auto it = m_items.constFind(item);
    return it == m_items.cend() ? 0.0 : it->offset.state.value;
}

qreal RowMotion::presence(const QObject *item) const
{
    const auto it = m_items.constFind(item);
    // A spring may overshoot its target, so the value is limited to what an opacity allows.
    return it == m_items.cend() ? 1.0 : std::clamp(it->presence.state.value, 0.0, 1.0);
}

bool RowMotion::isMoving(const QObject *item) const
{
    const auto it = m_items.constFind(item);
    return it != m_items.cend() && (it->offset.running || it->presence.running);
}

// An item that has faded to 0 stays in the map and keeps reporting 0 until it is removed here or
// fades back in.
void RowMotion::forget(const QObject *item)
{
    if (m_items.remove(item))
        updateRunning();
}

void RowMotion::advanceTo(double seconds)
{
    const double elapsed = seconds - m_time;
    m_time = seconds;
    if (!m_running || elapsed <= 0.0)
        return;
    // Signals wait until the loop is done, since a slot may call fade or forget and change the map
    // being walked.
    QList<const QObject *> faded;
    for (auto it = m_items.begin(); it != m_items.end();) {
        for (Channel *channel : {&it->offset, &it->presence}) {
            if (!channel->running)
                continue;
            channel->state = channel->spring.advanced(channel->state, channel->target, elapsed);
            if (channel->spring.isSettled(channel->state, channel->target, channel->span)) {
                channel->state = {channel->target, 0.0};
                channel->running = false;
                if (channel == &it->presence)
                    faded.append(it.key());
            }
        }
        // An item at rest at its place, opaque, is the same as one never moved.
        if (!it->offset.running && !it->presence.running && it->offset.state.value == 0.0 &&
            it->presence.state.value == 1.0)
            it = m_items.erase(it);
        else
            ++it;
    }
    for (const QObject *item : std::as_const(faded))
        Q_EMIT fadeFinished(item);
}

bool RowMotion::step(double seconds)
{
    advanceTo(seconds);
    // Counted after the advance, because a slot of fadeFinished may have started a new motion.
    bool running = false;
    for (const Item &item : std::as_const(m_items))
        running = running || item.offset.running || item.presence.running;
    m_running = running;
    Q_EMIT stepped();
    return running;
}

void RowMotion::updateRunning()
{
    bool running = false;
    for (const Item &item : std::as_const(m_items))
        running = running || item.offset.running || item.presence.running;
    if (running == m_running)
        return;
    m_running = running;
    MotionDriver *driver = MotionDriver::instance();
    if (running) {
        // Restarts the clock, so the first step does not count the idle time before it.
        m_time = driver->now();
        driver->add(this, [this](double seconds) { return step(seconds); });
    } else {
        driver->remove(this);
    }
}
