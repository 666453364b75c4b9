#pragma once

#include "SavedState.h"

#include <QLatin1StringView>
#include <QList>
#include <QMetaProperty>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <optional>

// How a setting's value before anything is saved is written in its declaration, which is a constant: as
// itself where the value can be one, a text as its literal, a list as the function that makes it.
template<typename T>
struct SettingDefaultForm
{
    using Type = T;
    static T make(Type value) { return value; }
};
template<>
struct SettingDefaultForm<QString>
{
    using Type = const char *;
    static QString make(Type text) { return QLatin1StringView(text); }
};
template<typename Element>
struct SettingDefaultForm<QList<Element>>
{
    using Type = QList<Element> (*)();
    static QList<Element> make(Type makeList) { return makeList(); }
};

// One saved setting, declared once: the key of its value in the saved document (which is also the name of
// the property of `Part` that publishes it), the member of SavedState that carries it, and its value until
// one is saved. Loading and saving go through the part's property, so its setter's rules apply on loading
// too, and the document and the part name the value with one word.
//
// `Stored` is std::optional<T> for a key that a document may leave out (the property then keeps its value
// from before loading, its default) and T for a key that a document cannot be read without.
template<typename Part, typename T, typename Stored = std::optional<T>>
class SavedSetting
{
public:
    using PartType = Part;
    using Value = T;
    using Default = typename SettingDefaultForm<T>::Type;
    // Reads the value from a document where the key alone does not say it (an older form, a value that is
    // no longer served); nothing leaves the property as it is.
    using Reader = std::optional<T> (*)(const SavedState &);

    template<std::size_t N>
    constexpr SavedSetting(const char (&key)[N], Stored SavedState::*member, Default defaultValue,
                           Reader reader = nullptr)
        : m_key(key, N - 1)
        , m_member(member)
        , m_default(defaultValue)
        , m_reader(reader)
    {}

    constexpr QLatin1StringView key() const { return m_key; }
    constexpr Stored SavedState::*member() const { return m_member; }

    T defaultValue() const { return SettingDefaultForm<T>::make(m_default); }

    // The document's value for this setting, or nothing when the property is to keep its own.
    std::optional<T> read(const SavedState &state) const
    {
        if (m_reader)
            return m_reader(state);
        return state.*m_member;
    }

    // Sets the part's property from the document through its setter.
    void restore(Part &part, const SavedState &state) const
    {
        if (const std::optional<T> value = read(state))
            property().write(&part, QVariant::fromValue(*value));
    }

    // Puts the part's current value into the document.
    void write(const Part &part, SavedState &state) const
    {
        state.*m_member = qvariant_cast<T>(property().read(&part));
    }

    QMetaProperty property() const
    {
        // The key came in as a literal, so its characters end in a null.
        return Part::staticMetaObject.property(Part::staticMetaObject.indexOfProperty(m_key.data()));
    }

private:
    QLatin1StringView m_key;
    Stored SavedState::*m_member;
    Default m_default;
    Reader m_reader;
};
