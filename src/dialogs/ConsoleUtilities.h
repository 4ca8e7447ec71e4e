#pragma once
// The console: one text, a time-stamp option, a log-output option and an
// auto-log file, shown in at most one console window. The state outlives the
// window; a window made later takes the text and the time-stamp option.
#include <QString>

class ConsoleWindow;
class QFile;

namespace ConsoleUtilities {

// Makes the console window when there is none, fills it from the console's
// state and brings it to the front.
void showConsole();
// Closes the console window and forgets it; harmless without one, and when
// the window's own closing calls it again.
void closeConsole();
// The open console window, nullptr when none.
ConsoleWindow* console();

QString consoleText();
// Replaces the whole text; an open window shows it.
void setConsoleText(const QString& text);
bool getConsoleTimestamp();
void setConsoleTimestamp(bool value);
bool getAutoLogging();
void setAutoLogging(bool value);

// Starts a new auto-log file at path (created empty, replacing a file of that
// name), or closes the current one when path is "". The console text is
// cleared and "Log output" turned off either way. False, with the state as it
// was before the file was asked for, when the file cannot be created.
bool setAutoLogFile(const QString& path);
// The auto-log file's path, "" when none is open.
QString autoLogFilePath();
// The open auto-log file, nullptr when none.
QFile* autoLogFile();

// Forgets everything: closes the window and the log file (at program end, and for tests).
void reset();

} // namespace ConsoleUtilities
