#pragma once
// The stream cipher and Base64 forms of our stored texts.
#include <QByteArray>
#include <optional>

namespace Cipher {
// RC4; the same call enciphers and deciphers. An empty key leaves the data as it is.
QByteArray rc4(const QByteArray& key, const QByteArray& data);
// Base64 without line breaks.
QByteArray encodeBase64(const QByteArray& data);
// Strict Base64 decoding: nullopt for anything that is not Base64.
std::optional<QByteArray> decodeBase64(const QByteArray& text);
} // namespace Cipher
