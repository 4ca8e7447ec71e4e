#pragma once
// The operating system's own words for why a file operation failed ("No space left on device",
// "Permission denied", "File too large"). Qt's texts for such failures are often only
// "Unknown error", so callers read errno right after the step that failed.
#include <QString>

namespace SystemError {
// The system's text for an errno value; safe on any thread.
QString text(int code);
// The text for errno as it stands, or fallback when errno is 0. Callers clear errno before the
// step whose failure they report.
QString current(const QString& fallback);
} // namespace SystemError
