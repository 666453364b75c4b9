#pragma once

#include <functional>
#include <utility>

// An operation sets several saved properties on its way (the list, the NOW id, a flag); while a Batch is
// open the saves it asks for are gathered, and the document is written once, when the outermost Batch
// closes. Shared by the store's parts and the part that writes the document.
class SaveBatching
{
public:
    class Batch
    {
    public:
        explicit Batch(SaveBatching &batching)
            : m_batching(batching)
        {
            ++m_batching.m_depth;
        }
        ~Batch()
        {
            if (--m_batching.m_depth == 0 && m_batching.m_deferred) {
                m_batching.m_deferred = false;
                if (m_batching.m_write)
                    m_batching.m_write();
            }
        }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SaveBatching &m_batching;
    };

    // What closing the outermost Batch runs when a save was asked for meanwhile.
    void setWrite(std::function<void()> write) { m_write = std::move(write); }

    // True while a Batch is open: the save is then remembered and runs when the Batch closes.
    bool defer()
    {
        if (m_depth == 0)
            return false;
        m_deferred = true;
        return true;
    }

private:
    int m_depth = 0;
    bool m_deferred = false;
    std::function<void()> m_write;
};
