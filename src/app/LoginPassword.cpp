#include "app/LoginPassword.h"

#include "db/DbError.h"
#include "db/SysCfg.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <optional>

namespace {

constexpr int LoginModeId = 888;
constexpr int LoginPasswordId = 999;

const QString HashScheme = QStringLiteral("pbkdf2-sha256");
constexpr int HashIterations = 100000;
// Stored iteration counts outside this range are not ours (or are tampered
// with); refusing them keeps a login from running for minutes.
constexpr int MaxIterations = 10000000;
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

struct TStoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray DeriveKey(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, HashBytes);
}

QByteArray RandomSalt() {
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return salt;
}

QByteArray FromBase64Strict(const QString& text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// The parts of a stored hash text; nothing when the text is not one (then it is
// an older catalogue's clear-text password).
std::optional<TStoredHash> ParseStoredHash(const QString& stored) {
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != HashScheme)
        return std::nullopt;
    bool numeric = false;
    TStoredHash parsed;
    parsed.iterations = parts[1].toInt(&numeric);
    parsed.salt = FromBase64Strict(parts[2]);
    parsed.hash = FromBase64Strict(parts[3]);
    if (!numeric || parsed.iterations < 1 || parsed.iterations > MaxIterations ||
        parsed.salt.isEmpty() || parsed.hash.size() != HashBytes)
        return std::nullopt;
    return parsed;
}

// Takes the same time whatever the position of the first difference.
bool ConstantTimeEqual(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool MatchesClearText(const QString& stored, const QString& typed) {
    return ConstantTimeEqual(stored.toUtf8(), typed.toUtf8());
}

// The self-describing text stored for a password (a fresh salt each call).
QString HashLoginPassword(const QString& password) {
    const QByteArray salt = RandomSalt();
    const QByteArray hash = DeriveKey(password, salt, HashIterations);
    return HashScheme + u'$' + QString::number(HashIterations) + u'$' +
           QString::fromLatin1(salt.toBase64()) + u'$' + QString::fromLatin1(hash.toBase64());
}

} // namespace

int ReadLoginMode(TDatabase& database) {
    bool numeric = false;
    const int mode = ReadSysCfg(database, LoginModeId).trimmed().toInt(&numeric);
    return numeric ? mode : 0;
}

bool CheckLoginPassword(TDatabase& database, const QString& typed) {
    const QString stored = ReadSysCfg(database, LoginPasswordId).trimmed();
    const QString entered = typed.trimmed();
    if (const auto parsed = ParseStoredHash(stored))
        return ConstantTimeEqual(DeriveKey(entered, parsed->salt, parsed->iterations),
                                 parsed->hash);
    if (!MatchesClearText(stored, entered))
        return false;
    // An older catalogue's clear text: keep only its hash from now on. The user
    // typed the right password, so a failed rewrite does not refuse the login;
    // the rewrite is tried again at the next one.
    if (!stored.isEmpty()) {
        try {
            WriteSysCfg(database, LoginPasswordId, HashLoginPassword(entered));
        } catch (const TDbError&) {
        }
    }
    return true;
}

void SetLoginPassword(TDatabase& database, const QString& password, bool allowBrowse) {
    // Password first: if the second write fails, the login still asks for a
    // password known to the user (the old or the new one).
    WriteSysCfg(database, LoginPasswordId, HashLoginPassword(password.trimmed()));
    WriteSysCfg(database, LoginModeId, allowBrowse ? QStringLiteral("2") : QStringLiteral("1"));
}

void ClearLoginPassword(TDatabase& database) {
    // Mode first: the password is never dropped while the login still asks for it.
    WriteSysCfg(database, LoginModeId, QStringLiteral("0"));
    WriteSysCfg(database, LoginPasswordId, QString());
}
