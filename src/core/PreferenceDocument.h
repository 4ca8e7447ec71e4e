#pragma once
// The one configuration store: text names to text values, kept in one
// enciphered file in the user's application-data folder.
#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>

class PreferenceDocument {
public:
    // folderName inside the application-data folder, fileName without extension
    // (".pref" is added), key of the cipher. Reads the file when there is one.
    PreferenceDocument(const QString& folderName, const QString& fileName, const QByteArray& key);
    virtual ~PreferenceDocument() = default;

    // Register a typed setting with its default and read its current value.
    virtual void addBooleanPreference(const QString& name, bool& value, bool defaultValue, bool saveNow);
    virtual void addColorPreference(const QString& name, QColor& value, const QColor& defaultValue, bool saveNow);
    virtual void addDoublePreference(const QString& name, double& value, double defaultValue, bool saveNow);
    virtual void addIntegerPreference(const QString& name, int32_t& value, int32_t defaultValue, bool saveNow);
    virtual void addStringPreference(const QString& name, QString& value, const QString& defaultValue, bool saveNow);

    // "" for a name never set.
    virtual QString getPreference(const QString& name) const;
    // Stores the value; with saveNow the file is written at once. False when that save failed.
    virtual bool setPreference(const QString& name, const QString& value, bool saveNow);
    virtual bool preferenceExists(const QString& name) const;
    virtual bool isDirty() const;
    // Replaces the contents with the file's entries. A file that does not read as
    // our lines gives an empty store.
    virtual void loadPreferences();
    // Writes every entry; the old file stays whole when this fails. False on failure.
    virtual bool savePreferences();

    QString filePath() const { return m_filePath; }
    // Why the last save failed.
    QString lastError() const { return m_lastError; }

private:
    static QString prepareName(const QString& name);
    QByteArray encryptData(const QByteArray& data) const;
    QByteArray decryptData(const QByteArray& data) const;

    bool m_dirty = false;
    bool m_damagedFile = false; // the file did not read; it is kept until something is saved
    QByteArray m_encryptionKey;
    QMap<QString, QString> m_preferences;
    QString m_filePath;
    QString m_lastError;
};
