#pragma once
// A small settings file in INI form that keeps the order of its sections and
// keys. Values are read trimmed of surrounding blanks (quote a value whose
// blanks matter). Create it just before use; changes are written when the
// object is destroyed or updateFile() is called. The file is readable by its
// owner only, since it may hold scrambled passwords.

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

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    // Writes pending changes; returns false when the file cannot be written.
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
    std::vector<Section> m_sections;
    bool m_dirty = false;
};
