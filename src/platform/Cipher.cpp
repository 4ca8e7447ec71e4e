/*
 * Holds the byte-level forms of stored texts: an RC4 keystream XORed over the data, and Base64
 * through QByteArray, where decoding refuses any input that is not wholly valid instead of
 * skipping bad characters.
 */
#include "platform/Cipher.h"

#include <array>

namespace Cipher {

QByteArray rc4(const QByteArray& key, const QByteArray& data)
{
    if (key.isEmpty())
        return data;
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    unsigned j = 0;
    // Key scheduling: the key repeats over the 256 steps, so a 3-byte key is read as k0 k1 k2 k0
    // ..., each step swapping s[i] with a running index.
    for (int i = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    unsigned i = 0;
    j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = char(static_cast<unsigned char>(data[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

QByteArray encodeBase64(const QByteArray& data)
{
    return data.toBase64();
}

std::optional<QByteArray> decodeBase64(const QByteArray& text)
{
    auto result =
        QByteArray::fromBase64Encoding(text, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return result.decoded;
}

} // namespace Cipher
