#pragma once
// A frame's placement record and its 72-byte form, the form Copy puts on the
// clipboard and Paste reads back.
#include <QByteArray>
#include <cstdint>

// Clipboard type under which Copy puts a frame's placement record (big-endian byte form).
inline constexpr char kFrameDataMimeType[] = "application/x-corvano-frame-data";

// Placement record: the frame rectangle on the page and the photo's fit,
// zoom and pan. Field order is the order of the 72-byte form.
struct FrameData {
    double height = 0;       // inches
    double zoom = 0;         // magnification on top of the cover fit, at least 1 in a frame
    double fitScale = 0;     // frame pixels per picture pixel at zoom 1
    double sourceHeight = 0; // visible part of the photo, picture pixels
    double sourceWidth = 0;
    double width = 0;    // inches
    double x = 0;        // inches
    int32_t xOffset = 0; // left edge of the visible part, picture pixels
    double y = 0;        // inches
    int32_t yOffset = 0; // top edge of the visible part, picture pixels

    static constexpr int kByteSize = 72;

    // The 72 bytes, every field in the given byte order (the system writes big-endian).
    QByteArray stringValue(bool littleEndian) const;
    // Reads the fields from the first 72 bytes; false (record unchanged) for shorter data.
    bool setStringValue(const QByteArray& bytes, bool littleEndian);

    bool operator==(const FrameData&) const = default;
};
