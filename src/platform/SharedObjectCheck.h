#pragma once
// Whether a file can be handed to the dynamic loader without harm. The loader maps a library's
// segments straight from the file and runs through them before it checks anything, so a library
// cut short (an interrupted copy or installation) kills the process with SIGBUS instead of
// failing to load. These functions read the file as the loader will and refuse one whose
// headers, segments or dynamic section reach past its end or do not fit this computer.
#include <QByteArrayView>
#include <QString>

namespace SharedObjectCheck {
// "" when bytes are an ELF shared object of this computer's kind (class, byte order, machine)
// whose program headers, segments and dynamic section all lie inside the bytes; otherwise the
// reason, as a phrase to follow a colon ("the file is cut short").
QString problem(QByteArrayView bytes);
// The same for the file at path, which must be a regular file.
QString fileProblem(const QString& path);
} // namespace SharedObjectCheck
