#pragma once

// How a FocusStore runs. The demonstration turns both off; tests turn off what they do not exercise.
struct FocusStoreOptions
{
    // Reads the saved document at construction and writes it at every change of a saved property; off,
    // nothing is read or written (no document, no keyring) and the store starts empty.
    bool persistent = true;
    // Watches the inbox folder and reads the files already waiting.
    bool watchInbox = true;
};
