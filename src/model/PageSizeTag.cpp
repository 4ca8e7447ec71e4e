/*
 * Turns paper sizes into text and back. The name is Base64-encoded, joined by single blanks with
 * the width, the height and "true" or "false", and the whole string is Base64-encoded again.
 * Neither layer contains blanks, so listFromStored can split stored entries on blanks. decode
 * validates every layer before writing any field.
 */
#include "model/PageSizeTag.h"

#include "platform/Cipher.h"
#include "platform/NumberText.h"

#include <QStringList>

PageSizeTag::PageSizeTag(double w, double h, const QString& n, bool c) : custom(c), height(h), name(n), width(w)
{
}

PageSizeTag::PageSizeTag(const QString& encoded)
{
    decode(encoded);
}

bool PageSizeTag::decode(const QString& encoded)
{
    const auto outer = Cipher::decodeBase64(encoded.toLatin1());
    // An empty text is refused even if it decodes.
    if (!outer || encoded.isEmpty())
        return false;
    const QStringList fields = QString::fromUtf8(*outer).split(QLatin1Char(' '));
    // The inner name is Base64 and so has no blanks, which keeps this split safe. Texts with fewer
    // than four fields are refused; extra fields are ignored.
    if (fields.size() < 4)
        return false;
    const auto decodedName = Cipher::decodeBase64(fields[0].toLatin1());
    if (!decodedName)
        return false;
    name = QString::fromUtf8(*decodedName);
    width = Val(fields[1]);
    height = Val(fields[2]);
    // Any text other than exactly "true" reads as not custom.
    custom = fields[3] == QStringLiteral("true");
    return true;
}

QString PageSizeTag::encode() const
{
    const QString inner = QString::fromLatin1(Cipher::encodeBase64(name.toUtf8())) + QLatin1Char(' ') + Str(width)
        + QLatin1Char(' ') + Str(height) + QLatin1Char(' ')
        + (custom ? QStringLiteral("true") : QStringLiteral("false"));
    return QString::fromLatin1(Cipher::encodeBase64(inner.toUtf8()));
}

bool PageSizeTag::isPage(double w, double h) const
{
    return width == w && height == h;
}

PageSizeTagPtr PageSizeTag::fromEncoded(const QString& encoded)
{
    auto tag = std::make_shared<PageSizeTag>();
    // Decoding into a fresh record means a failed decode is discarded rather than returned
    // half-filled.
    return tag->decode(encoded) ? tag : nullptr;
}

QList<PageSizeTagPtr> PageSizeTag::listFromStored(const QString& stored)
{
    QList<PageSizeTagPtr> tags;
    if (stored.isEmpty())
        return tags;
    // Doubled blanks yield empty parts, which fail to decode and are skipped.
    for (const QString& part : stored.split(QLatin1Char(' '))) {
        if (PageSizeTagPtr tag = fromEncoded(part))
            tags.append(tag);
    }
    return tags;
}
