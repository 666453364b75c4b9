#pragma once

#include <QObject>
#include <QString>

// What every part of the store has in common: the signal that asks for the saved document to be written,
// the one that follows every change of any of its properties, and the one that hands a confirmation to the
// store's status line.
//
// A setter stores the value, asks for the save when the property is saved (also when the value did not
// change), then emits its own NOTIFY signal and changed(). The store's persistence writes the document
// while it handles saveRequested(), so an observer of the NOTIFY signal finds the change already on disk.
class StorePart : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void saveRequested();
    void changed();
    // A short message for the status line, cleared a few seconds later.
    void statusFlashed(const QString &message);

protected:
    template<typename Part, typename T>
    void assign(T &field, const T &value, void (Part::*notify)(), bool saves)
    {
        field = value;
        if (saves)
            Q_EMIT saveRequested();
        publish(notify);
    }

    template<typename Part>
    void publish(void (Part::*notify)())
    {
        Q_EMIT(static_cast<Part *>(this)->*notify)();
        Q_EMIT changed();
    }
};
