/*
 * Converts a frame's placement record to and from a fixed 72-byte form in either byte order. One
 * function lists each field with its offset, and writing and reading both walk that list, so the
 * two directions share one layout. Doubles travel as their raw 64-bit pattern, integers as 32-bit
 * words.
 */
#include "model/FrameData.h"

#include <QtEndian>
#include <cstring>
#include <type_traits>

namespace {

template <typename T>
void putField(char* out, T value, bool littleEndian)
{
    if constexpr (std::is_same_v<T, double>) {
        // Copying the bits lets the double be byte-swapped as an integer.
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        if (littleEndian)
            qToLittleEndian(bits, out);
        else
            qToBigEndian(bits, out);
    } else {
        // A negative offset is written as its two's-complement pattern: -1 becomes FF FF FF FF.
        const quint32 bits = static_cast<quint32>(value);
        if (littleEndian)
            qToLittleEndian(bits, out);
        else
            qToBigEndian(bits, out);
    }
}

template <typename T>
T getField(const char* in, bool littleEndian)
{
    if constexpr (std::is_same_v<T, double>) {
        const quint64 bits = littleEndian ? qFromLittleEndian<quint64>(in) : qFromBigEndian<quint64>(in);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    } else {
        const quint32 bits = littleEndian ? qFromLittleEndian<quint32>(in) : qFromBigEndian<quint32>(in);
        // Casting back to signed restores negatives: FF FF FF FF reads as -1.
        return static_cast<int32_t>(bits);
    }
}

// Every field with its byte offset in the 72-byte form, written once for
// reading and writing alike. The Int32 at 56 pushes the last Double off alignment.
template <typename Data, typename Visit>
void visitFields(Data& d, Visit&& visit)
{
    visit(0, d.height);
    visit(8, d.zoom);
    visit(16, d.fitScale);
    visit(24, d.sourceHeight);
    visit(32, d.sourceWidth);
    visit(40, d.width);
    visit(48, d.x);
    visit(56, d.xOffset);
    visit(60, d.y);
    visit(68, d.yOffset);
}

} // namespace

QByteArray FrameData::stringValue(bool littleEndian) const
{
    QByteArray bytes(kByteSize, '\0');
    char* p = bytes.data();
    visitFields(*this, [p, littleEndian](int offset, auto value) { putField(p + offset, value, littleEndian); });
    return bytes;
}

bool FrameData::setStringValue(const QByteArray& bytes, bool littleEndian)
{
    // Short data is refused before any field changes; bytes past the 72nd are ignored.
    if (bytes.size() < kByteSize)
        return false;
    const char* p = bytes.constData();
    // The field comes by reference, and its type chooses which reading getField performs.
    visitFields(*this, [p, littleEndian](int offset, auto& field) {
        field = getField<std::remove_reference_t<decltype(field)>>(p + offset, littleEndian);
    });
    return true;
}
