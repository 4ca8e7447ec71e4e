#include "core/PreferenceDocument.h"

#include "core/GUMisc.h"
#include "core/GUString.h"
#include "platform/AtomicFile.h"
#include "platform/Cipher.h"
#include "platform/NumberText.h"
#include "platform/RegularFile.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

namespace {
// Two processes may run; a save waits this long for the other one's.
constexpr int kLockTimeoutMs = 5000;
// Far more than every setting the program keeps; a larger file is not ours.
constexpr qint64 kMaxFileBytes = 1 << 20;
// Why a lock could not be taken when the system gives no reason of its own.
const QString kCannotLock = QStringLiteral("The preferences file cannot be locked.");

// Empty when what stands at the lock path is a lock file (or nothing, its holder just gone);
// otherwise (a folder, a link to nowhere) why it cannot serve as one, in the system's words:
// what opening it as a lock file gives.
QString notALockFile(const QString& path)
{
    const QFileInfo occupant(path);
    if (occupant.isFile() || (!occupant.exists() && !occupant.isSymLink()))
        return QString();
    QFile file(path);
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return kCannotLock;
    return file.errorString();
}
} // namespace

PreferenceDocument::PreferenceDocument(const QString& folderName, const QString& fileName, const QByteArray& key)
    : m_encryptionKey(key)
{
    try {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (base.isEmpty())
            return;
        const QString folder = QDir(base).filePath(folderName);
        QDir().mkpath(folder);
        m_filePath = QDir(folder).filePath(GUString::addFileExtension(fileName, QStringLiteral("pref")));
        if (QFileInfo::exists(m_filePath))
            loadPreferences();
    } catch (...) {
        // The store goes on with what it holds.
    }
}

QString PreferenceDocument::prepareName(const QString& name)
{
    return name.trimmed().toLower();
}

QByteArray PreferenceDocument::encryptData(const QByteArray& data) const
{
    return Cipher::rc4(m_encryptionKey, data);
}

QByteArray PreferenceDocument::decryptData(const QByteArray& data) const
{
    return encryptData(data);
}

QString PreferenceDocument::getPreference(const QString& name) const
{
    return m_preferences.value(prepareName(name));
}

bool PreferenceDocument::setPreference(const QString& name, const QString& value, bool saveNow)
{
    m_dirty = true;
    m_preferences.insert(prepareName(name), value);
    return saveNow ? savePreferences() : true;
}

bool PreferenceDocument::preferenceExists(const QString& name) const
{
    return m_preferences.contains(prepareName(name));
}

bool PreferenceDocument::isDirty() const
{
    return m_dirty;
}

void PreferenceDocument::loadPreferences()
{
    QFile file;
    if (m_filePath.isEmpty() || RegularFile::open(m_filePath, file) != RegularFile::Outcome::Opened)
        return;
    // Read one byte past the bound, so a file that grows meanwhile is caught too.
    const QByteArray stored = file.read(kMaxFileBytes + 1);
    file.close();

    m_preferences.clear();
    m_damagedFile = false;
    if (stored.size() > kMaxFileBytes) {
        m_damagedFile = true;
        return;
    }
    if (stored.isEmpty())
        return;
    const QList<QByteArray> lines = decryptData(stored).split('\r');
    QMap<QString, QString> loaded;
    bool ok = lines.size() % 2 == 0;
    for (qsizetype i = 0; ok && i + 1 < lines.size(); i += 2) {
        const auto name = Cipher::decodeBase64(lines[i]);
        const auto value = Cipher::decodeBase64(lines[i + 1]);
        if (!name || !value) {
            ok = false;
            break;
        }
        loaded.insert(QString::fromUtf8(*name), QString::fromUtf8(*value));
    }
    // A file that is not ours, or was damaged, gives an empty store; it is kept
    // on disk until something is saved.
    if (ok)
        m_preferences = loaded;
    else
        m_damagedFile = true;
}

bool PreferenceDocument::savePreferences()
{
    m_lastError.clear();
    if (m_damagedFile && !m_dirty)
        return true;
    try {
        if (m_filePath.isEmpty()) {
            m_lastError = QStringLiteral("The preferences folder cannot be reached.");
            return false;
        }
        QList<QByteArray> lines;
        for (auto it = m_preferences.cbegin(); it != m_preferences.cend(); ++it) {
            lines.append(Cipher::encodeBase64(it.key().toUtf8()));
            lines.append(Cipher::encodeBase64(it.value().toUtf8()));
        }
        const QByteArray data = encryptData(lines.join('\r'));

        // Every failure below names the system's reason; only a lock held by another process
        // is contention.
        errno = 0;
        if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath())) {
            m_lastError = SystemError::current(QStringLiteral("The preferences folder cannot be made."));
            return false;
        }
        const QString lockPath = m_filePath + QStringLiteral(".lock");
        QLockFile lock(lockPath);
        errno = 0;
        bool locked = lock.tryLock(0);
        if (!locked && lock.error() == QLockFile::LockFailedError) {
            // QLockFile takes anything already at its path for another process's lock and waits
            // it out; only a lock file is worth waiting for.
            if (const QString occupied = notALockFile(lockPath); !occupied.isEmpty()) {
                m_lastError = occupied;
                return false;
            }
            errno = 0;
            locked = lock.tryLock(kLockTimeoutMs);
        }
        if (!locked) {
            // The lock file could not be made or written (a read-only folder, a full disk): errno
            // still holds why, as QLockFile reports such a failure at once.
            m_lastError = lock.error() == QLockFile::LockFailedError ? QStringLiteral("The preferences file is in use.")
                                                                     : SystemError::current(kCannotLock);
            return false;
        }
        if (!AtomicFile::write(m_filePath, data, &m_lastError))
            return false;
        m_dirty = false;
        m_damagedFile = false;
        return true;
    } catch (...) {
        m_lastError = QStringLiteral("The preferences could not be saved.");
        return false;
    }
}

void PreferenceDocument::addBooleanPreference(const QString& name, bool& value, bool defaultValue, bool saveNow)
{
    if (!preferenceExists(name))
        setPreference(name, GUString::Str(defaultValue), saveNow);
    value = getPreference(name) == QStringLiteral("true");
}

void PreferenceDocument::addColorPreference(const QString& name, QColor& value, const QColor& defaultValue,
                                            bool saveNow)
{
    if (!preferenceExists(name))
        setPreference(name, GUString::Str(defaultValue), saveNow);
    value = GUMisc::stringToColor(getPreference(name));
}

void PreferenceDocument::addDoublePreference(const QString& name, double& value, double defaultValue, bool saveNow)
{
    if (!preferenceExists(name))
        setPreference(name, Str(defaultValue), saveNow);
    value = Val(getPreference(name));
}

void PreferenceDocument::addIntegerPreference(const QString& name, int32_t& value, int32_t defaultValue, bool saveNow)
{
    if (!preferenceExists(name))
        setPreference(name, Str(defaultValue), saveNow);
    value = toInt32(Val(getPreference(name)));
}

void PreferenceDocument::addStringPreference(const QString& name, QString& value, const QString& defaultValue,
                                             bool saveNow)
{
    if (!preferenceExists(name))
        setPreference(name, defaultValue, saveNow);
    value = getPreference(name);
}
