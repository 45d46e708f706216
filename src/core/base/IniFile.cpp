#include "core/base/IniFile.h"

#include <QFile>
#include <QSaveFile>

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    Section *current = nullptr;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &findOrAdd(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || !current)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (auto &kv : current->values)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
                kv.second = value;
                replaced = true;
            }
        if (!replaced)
            current->values.emplace_back(key, value);
    }
}

IniFile::~IniFile() { updateFile(); }

const IniFile::Section *IniFile::find(const QString &section) const
{
    for (const auto &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section &IniFile::findOrAdd(const QString &section)
{
    for (auto &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return s;
    m_sections.push_back({section, {}});
    return m_sections.back();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = find(section))
        for (const auto &kv : s->values)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return kv.second;
    return def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    bool ok = false;
    const int value = readString(section, key).toInt(&ok);
    return ok ? value != 0 : def;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    if (const Section *s = find(section))
        for (const auto &kv : s->values)
            if (kv.first.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    if (const Section *s = find(section))
        for (const auto &kv : s->values)
            keys << kv.first;
    return keys;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break would split the entry; settings values are single-line.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section &s = findOrAdd(section);
    m_dirty = true;
    for (auto &kv : s.values)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = clean;
            return;
        }
    s.values.emplace_back(key, clean);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::updateFile()
{
    if (!m_dirty)
        return true;
    QString text;
    for (const auto &s : m_sections) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const auto &kv : s.values)
            text += kv.first + QLatin1Char('=') + kv.second + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text.toUtf8());
    if (!file.commit())
        return false;
    m_dirty = false;
    return true;
}
