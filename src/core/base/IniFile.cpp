/*
 * Loads a settings file once into ordered sections of key and value pairs, matches section and key
 * names without regard to case, and writes the whole text back through ReplaceFileContents. Each
 * write marks the object dirty, and updateFile, which the destructor also calls, turns the
 * sections into text only when something changed. If the file could not be read, it is never
 * written. Every failed write is logged, and the user is warned through one flag shared by all
 * objects until ResetSettingsWriteWarning clears it.
 */
#include "core/base/IniFile.h"

#include "core/base/Causes.h"
#include "core/base/Dialogs.h"
#include "core/base/FileWrites.h"
#include "core/base/Log.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {
// Shared by every IniFile in the process, so the first failure is the only one shown in a dialog.
bool settingsWriteWarned = false;

// The whole file, or nullopt when it exists and cannot be read.
std::optional<QByteArray> ReadWhole(const QString &path)
{
    const QFileInfo info(path);
    // A dangling link is not taken as a missing file: it goes on to the isFile check and counts as
    // unreadable.
    if (!info.exists() && !info.isSymLink())
        return QByteArray();
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

// `cause`, in the user's words, stands under the warning when there is one.
void ReportWriteFailure(const QString &path, const QString &why, const QString &cause)
{
    WriteLog(QStringLiteral("Settings file cannot be written: ") + why);
    // The log gets every failure, while the dialog appears once.
    if (settingsWriteWarned)
        return;
    settingsWriteWarned = true;
    ShowMessageDialog(nullptr, MessageKind::Warning,
                      WithCause(QStringLiteral("Не удаётся сохранить настройки в файл\r\n") + path + QLatin1Char('!'), cause)
                          + QStringLiteral("\r\nИзменения настроек не сохранены."));
}
} // namespace

bool SettingsFileReadable(const QString &path) { return ReadWhole(path).has_value(); }

bool SettingsFileWritable(const QString &path, QString *why, int *errorNumber)
{
    if (!SettingsFileReadable(path)) {
        if (why)
            *why = QStringLiteral("the file could not be read, so it is not written over");
        return false;
    }
    // The probe is made in the folder of the link's final target, since that is where the real
    // write puts its temporary.
    const QString probe = CreateProgramTemporary(QFileInfo(FinalLinkTarget(path)).absolutePath(), why, nullptr, errorNumber);
    if (probe.isEmpty())
        return false;
    RemoveProgramTemporary(probe);
    return true;
}

void ResetSettingsWriteWarning() { settingsWriteWarned = false; }

IniFile::IniFile(QString path) : m_path(std::move(path))
{
    const std::optional<QByteArray> data = ReadWhole(m_path);
    if (!data) {
        m_readable = false;
        return;
    }
    Section *current = nullptr;
    const QString text = QString::fromUtf8(*data);
    // Trimming each line also removes the '\r' of CRLF endings.
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // current points into m_sections; it stays valid because only findOrAdd adds sections,
            // and its result replaces current each time. Repeated headers such as "[A]" and "[a]"
            // merge into the first.
            current = &findOrAdd(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines before any header, and lines with no key before '=', are skipped.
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
        // A repeated key keeps its first place but takes the last value: "x=1" then "X=2" leaves
        // x=2.
        if (!replaced)
            current->values.emplace_back(key, value);
    }
}

// A failure here is only reported, because a destructor cannot return it.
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
    // New sections go at the end, so the file's order is kept.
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
    // A missing key reads as "", and that text, like "12abc", is not a number, so def is returned.
    const int value = readString(section, key).toInt(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    bool ok = false;
    const int value = readString(section, key).toInt(&ok);
    // Any nonzero integer is true; text such as "true" gives def.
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

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break would split the entry; settings values are single-line.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The section is created, and the object marked dirty, even when the value is unchanged.
    Section &s = findOrAdd(section);
    m_dirty = true;
    for (auto &kv : s.values)
        if (kv.first.compare(key, Qt::CaseInsensitive) == 0) {
            kv.second = clean;
            return;
        }
    s.values.emplace_back(key, clean);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    // Only a key that is found marks the object dirty; a section left empty stays in place and is
    // still written as a bare header.
    for (auto &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            for (auto it = s.values.begin(); it != s.values.end(); ++it)
                if (it->first.compare(key, Qt::CaseInsensitive) == 0) {
                    s.values.erase(it);
                    m_dirty = true;
                    return;
                }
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
    // Written or not, the changes are settled: a failed write is reported
    // once, and the destructor does not bring them back later.
    m_dirty = false;
    if (!m_readable) {
        ReportWriteFailure(m_path, QStringLiteral("the file could not be read, so it is not written over"), FileUnreadableCause(m_path));
        return false;
    }
    QString why;
    int error = 0;
    // On failure the old file stays whole and the changes are lost, since m_dirty is already
    // cleared.
    if (!ReplaceFileContents(m_path, text.toUtf8(), &why, &error)) {
        ReportWriteFailure(m_path, why, ErrorCause(error));
        return false;
    }
    return true;
}
