/*
 * Turns a typed password into a salted PBKDF2 text and checks later entries against it. derive()
 * joins scheme, rounds, salt and key with '$'; matches() reads the rounds and salt back, derives
 * again and compares the keys.
 */
#include "db/CLockPassword.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const char kScheme[] = "pbkdf2-sha256";
// Applies to new values only: matches() takes the rounds from the stored text, so older values
// still match after a change here.
constexpr int kRounds = 20000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray deriveKey(const QString &typed, const QByteArray &salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, typed.toUtf8(), salt,
                                              rounds, kKeyBytes);
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all byte pairs instead of stopping at the first, so the time
    // taken does not tell where the keys part.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}
} // namespace

QString CLockPassword::placeholder()
{
    return QStringLiteral("0");
}

bool CLockPassword::isPlaceholder(const QString &stored)
{
    return stored.isEmpty() || stored == placeholder();
}

bool CLockPassword::isDerived(const QString &stored)
{
    // Base64 has no '$', so a text made by derive() splits into exactly four parts.
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts.at(0) == QLatin1String(kScheme) && parts.at(1).toInt() > 0;
}

QString CLockPassword::derive(const QString &typed)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < kSaltBytes; ++i)
        salt[i] = char(random->bounded(256));
    const QByteArray key = deriveKey(typed, salt, kRounds);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme), QString::number(kRounds),
             QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool CLockPassword::matches(const QString &stored, const QString &typed)
{
    if (!isDerived(stored))
        return false;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts.at(3).toLatin1());
    return constantTimeEquals(deriveKey(typed, salt, parts.at(1).toInt()), key);
}

QString CLockPassword::storedForm(const QString &value)
{
    // Passing an already stored value through again must not derive it a second time.
    if (isPlaceholder(value) || isDerived(value))
        return value;
    return derive(value);
}
