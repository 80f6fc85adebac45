#pragma once
// Tells the engine's host that the engine got work while the host rested:
// the host slows its frame timer while nothing is to be done (no message
// queued, no behaviour due, nothing dirty) and stops its tick while the
// input has nothing to time, and this signal brings each back at once. The
// object manager raises it for frames when a message is queued or a
// behaviour is added, re-armed or stopped, the screen's layers when an area
// becomes dirty, and the input controller for ticks when a hover, a click or
// a held key starts to be timed. Everything runs on the user-interface
// thread.
#include <functional>
#include <utility>

class WorkSignal {
public:
    // What a host rests and what a raise brings back.
    static constexpr unsigned kFrames = 1;
    static constexpr unsigned kTicks = 2;

    // The host's answer to a raise: it gets what rested and was raised.
    void SetListener(std::function<void(unsigned)> listener) { m_listener = std::move(listener); }
    // The host rests these until the next raise of them.
    void Rest(unsigned what) { m_resting |= what; }
    unsigned Resting() const { return m_resting; }
    // Cheap while nothing rests: the hot paths raise on every change.
    void Raise(unsigned what) {
        const unsigned woken = m_resting & what;
        if (woken == 0)
            return;
        m_resting &= ~woken;
        if (m_listener)
            m_listener(woken);
    }

private:
    std::function<void(unsigned)> m_listener;
    unsigned m_resting = 0;
};
