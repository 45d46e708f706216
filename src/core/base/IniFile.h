#pragma once
// A small settings file in INI form that keeps the order of its sections and
// keys. Values are read trimmed of surrounding blanks (quote a value whose
// blanks matter). Create it just before use; changes are written when the
// object is destroyed or updateFile() is called. The file is readable by its
// owner only, since it may hold scrambled passwords.
//
// A write is all or nothing: the new text goes to a temporary file beside the
// old one (ReplaceFileContents), every write, the flush to disk and the close
// are checked, and only then does it take the old one's name. A failed write leaves the old file whole, is logged, and
// warns the user once per run. A file that exists but cannot be read is never
// written over.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class IniFile
{
public:
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool readBool(const QString &section, const QString &key, bool def) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names, in order
    QStringList sectionNames() const; // in order

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void deleteKey(const QString &section, const QString &key);

    // False when the file exists but could not be read (a folder, no right to
    // read it, an I/O error); such a file is never written.
    bool isReadable() const { return m_readable; }

    // Writes pending changes; returns false when the file cannot be written
    // (the changes are then dropped, and the failure reported).
    bool updateFile();
    const QString &path() const { return m_path; }

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> values;
    };
    const Section *find(const QString &section) const;
    Section &findOrAdd(const QString &section);

    QString m_path;
    bool m_readable = true;
    std::vector<Section> m_sections;
    bool m_dirty = false;
};

// Whether the settings file at path can be read (true also when it does not exist).
bool SettingsFileReadable(const QString &path);
// Whether a write of the settings file at path can be made now: it can be
// read, and a file can be made beside the file it names. Writes nothing (a
// file made to try is removed at once); false, with the reason in *why and
// the system's refusal, when there is one, in *errorNumber.
bool SettingsFileWritable(const QString &path, QString *why = nullptr, int *errorNumber = nullptr);
// The warning about a failed settings write is shown once per run; tests
// start a new "run" with this.
void ResetSettingsWriteWarning();
