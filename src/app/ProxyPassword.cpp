#include "app/ProxyPassword.h"

#include <QByteArray>

namespace {

const QString Prefix = QStringLiteral("enc:");

// Fixed and public by nature: whoever has the program has the key. It only
// turns the password into text nobody reads by accident.
constexpr char Key[] = "yingxia-proxy-7Qm2";

QByteArray Xored(QByteArray bytes) {
    constexpr qsizetype keyLength = sizeof(Key) - 1;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ Key[i % keyLength]);
    return bytes;
}

} // namespace

QString ConcealProxyPassword(const QString& password) {
    if (password.isEmpty())
        return {};
    return Prefix + QString::fromLatin1(Xored(password.toUtf8()).toBase64());
}

bool IsConcealedProxyPassword(const QString& stored) {
    return stored.startsWith(Prefix);
}

QString RevealProxyPassword(const QString& stored) {
    if (!IsConcealedProxyPassword(stored))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(Prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Not ours after all (a clear password that happens to start with the
    // prefix): the value is the password.
    if (!decoded)
        return stored;
    return QString::fromUtf8(Xored(*decoded));
}
