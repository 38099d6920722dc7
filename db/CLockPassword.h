#ifndef CLOCKPASSWORD_H
#define CLOCKPASSWORD_H

#include <QString>

// The writing-lock password is kept only as a salted key derivation
// ("pbkdf2-sha256$<rounds>$<salt>$<key>", base64 parts), never as typed.
// A one-character placeholder stands for "no password".
class CLockPassword
{
public:
    CLockPassword() = delete;

    static QString placeholder();
    static bool isPlaceholder(const QString &stored);
    static bool isDerived(const QString &stored);
    static QString derive(const QString &typed);
    static bool matches(const QString &stored, const QString &typed);
    // What the store writes: the placeholder and derived values as they are,
    // anything else (a typed text) derived first.
    static QString storedForm(const QString &value);
};

#endif // CLOCKPASSWORD_H
